// Small HTTP helpers shared by the double's resource modules.

// Thrown by a handler to answer an error; the body is {message, statusCode}. A list of texts is allowed as
// the message, as validation failures of the service carry one.
export class HttpError extends Error {
  /** @param {number} status @param {string | string[]} message */
  constructor(status, message) {
    super(String(message));
    this.status = status;
    this.reported = message;
  }
}

/**
 * An answer of a route handler.
 * @param {number} status
 * @param {unknown} [body] JSON body; left out for 204
 * @param {Record<string, string>} [headers]
 */
export function answer(status, body, headers = {}) {
  return { status, body, headers };
}

/** @param {import("node:http").IncomingMessage} request */
export async function readBody(request) {
  const chunks = [];
  for await (const chunk of request) chunks.push(chunk);
  return Buffer.concat(chunks);
}

/**
 * One part of a multipart form as received: its bytes in base64, so that a log read over HTTP carries them
 * unchanged.
 * @typedef {{ name: string, filename: string | null, contentType: string | null, size: number, base64: string }}
 *   FormPart
 */

function headerParameter(/** @type {string} */ header, /** @type {string} */ name) {
  const match = new RegExp("(?:^|;)\\s*" + name + '="([^"]*)"', "i").exec(header);
  return match ? match[1] : null;
}

/**
 * Splits a multipart/form-data body (RFC 7578) into its parts, in the order sent; null when the body does
 * not follow the form.
 * @returns {FormPart[] | null}
 */
export function parseMultipart(/** @type {Buffer} */ raw, /** @type {string} */ contentType) {
  const boundary = /boundary=(?:"([^"]+)"|([^;]+))/i.exec(contentType);
  if (!boundary) return null;
  const delimiter = Buffer.from("--" + (boundary[1] ?? boundary[2]));
  const parts = [];
  let start = raw.indexOf(delimiter);
  if (start < 0) return null;
  for (;;) {
    start += delimiter.length;
    if (raw.subarray(start, start + 2).toString() === "--") return parts;
    start += 2;
    const headersEnd = raw.indexOf("\r\n\r\n", start);
    const next = raw.indexOf(Buffer.concat([Buffer.from("\r\n"), delimiter]), start);
    if (headersEnd < 0 || next < 0) return null;
    const headers = raw.subarray(start, headersEnd).toString("utf8").split("\r\n");
    const disposition = headers.find((line) => /^content-disposition:/i.test(line)) ?? "";
    const type = headers.find((line) => /^content-type:/i.test(line));
    const data = raw.subarray(headersEnd + 4, next);
    parts.push({
      name: headerParameter(disposition, "name") ?? "",
      filename: headerParameter(disposition, "filename"),
      contentType: type ? type.slice(type.indexOf(":") + 1).trim() : null,
      size: data.length,
      base64: data.toString("base64"),
    });
    start = next + 2;
  }
}

/**
 * Parses the body as JSON when it is sent as JSON, and into its parts when it is a multipart form; other
 * bodies stay text.
 */
export function parseBody(/** @type {Buffer} */ raw, /** @type {string | undefined} */ contentType) {
  if (raw.length === 0) return null;
  if (contentType?.startsWith("multipart/form-data")) return parseMultipart(raw, contentType) ?? raw.toString("utf8");
  const text = raw.toString("utf8");
  if (contentType?.startsWith("application/json")) {
    try {
      return JSON.parse(text);
    } catch {
      return text;
    }
  }
  return text;
}

/**
 * Matches "/properties/p1/reactivate" against "/properties/:id/reactivate"; answers the parameters or null.
 * @param {string} pattern
 * @param {string} path
 * @returns {Record<string, string> | null}
 */
export function matchPath(pattern, path) {
  const want = pattern.split("/");
  const have = path.split("/");
  if (want.length !== have.length) return null;
  /** @type {Record<string, string>} */
  const params = {};
  for (let i = 0; i < want.length; i++) {
    const part = want[i] ?? "";
    const value = have[i] ?? "";
    if (part.startsWith(":")) {
      if (value === "") return null;
      params[part.slice(1)] = decodeURIComponent(value);
    } else if (part !== value) {
      return null;
    }
  }
  return params;
}

/**
 * One page of a list, counted from 1. Without `limit` the whole list is one page.
 * @template T
 * @param {T[]} items
 * @param {URLSearchParams} query
 */
export function paginate(items, query) {
  const limit = query.has("limit") ? Number(query.get("limit")) : items.length;
  const page = query.has("page") ? Number(query.get("page")) : 1;
  const start = (page - 1) * limit;
  return { data: items.slice(start, start + limit), total: items.length };
}

/** Applies a "true"/"false" query parameter to a yes/no field; an absent parameter keeps every item. */
export function filterFlag(items, query, name, field = name) {
  if (!query.has(name)) return items;
  const wanted = query.get(name) === "true";
  return items.filter((item) => item[field] === wanted);
}
