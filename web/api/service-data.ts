import type { PagedResult } from "@/api/list-query";

// Every answer of the service is read through these before a screen sees it, so that no shape of a field takes a
// screen down: a screen can rely on a text being a text, a list a list and a record a record. What cannot be read
// as what the client expects reads as missing (null), which screens show as "—"; a list or a record of the wrong
// type reads as empty, and the entries of a list that read as missing are left out. A record keeps the members it
// does not read as they were sent, and a member the service left out stays out. What a screen writes back is
// another matter: a save must not write the client's reading over what it could not read (see `asSentWhereUnread`
// and `storedList`).

export type Reader<T> = (sent: unknown) => T;

export function isRecord(sent: unknown): sent is Record<string, unknown> {
  return typeof sent === "object" && sent !== null && !Array.isArray(sent);
}

// A text as sent; a number, which a service may send for a code or a name, as its decimal text.
export function text(sent: unknown): string | null {
  if (typeof sent === "string") return sent;
  return typeof sent === "number" && Number.isFinite(sent) ? String(sent) : null;
}

// A text that screens cannot do without, such as what names a record in paths and links: the empty text when
// there is none to read.
export function textOrEmpty(sent: unknown): string {
  return text(sent) ?? "";
}

// A count or an amount: a number, or a text that holds one.
export function figure(sent: unknown): number | null {
  const number = typeof sent === "string" && sent.trim() !== "" ? Number(sent) : sent;
  return typeof number === "number" && Number.isFinite(number) ? number : null;
}

// A value shown as stored, such as a percentage, or read by its screen, such as a date and time (a text, or a
// number of milliseconds since 1970): a number or a text, kept as sent.
export function numberOrText(sent: unknown): number | string | null {
  return typeof sent === "string" || (typeof sent === "number" && Number.isFinite(sent)) ? sent : null;
}

const YES: unknown[] = [true, 1, "true"];
const NO: unknown[] = [false, 0, "false"];

// A yes/no, also when sent as 1 or 0 or as its text; anything else reads as `otherwise`, the member's own default,
// so that a screen always has one to show and a request one to send.
export function flag(otherwise: boolean): Reader<boolean> {
  return (sent) => YES.includes(sent) || (!NO.includes(sent) && otherwise);
}

// A list that a screen edits and writes back whole. Absent or null, it is an empty one; anything else that is no
// list cannot be read (null), and a save must not write an edited list over it.
export function storedList(sent: unknown): unknown[] | null {
  if (sent === undefined || sent === null) return [];
  return Array.isArray(sent) ? sent : null;
}

export function list<T>(entry: Reader<T | null>): Reader<T[]> {
  return (sent) => {
    if (!Array.isArray(sent)) return [];
    const read: T[] = [];
    for (const item of sent as unknown[]) {
      const value = item === null || item === undefined ? null : entry(item);
      if (value !== null) read.push(value);
    }
    return read;
  };
}

// A record whose members are all of one kind, under keys of the service's choosing.
export function entries<T>(member: Reader<T | null>): Reader<Record<string, T | null>> {
  return (sent) =>
    isRecord(sent)
      ? Object.fromEntries(Object.entries(sent).map(([key, value]) => [key, member(value)]))
      : {};
}

type Members<T> = { [K in keyof T]?: Reader<unknown> };

// Each record as the service sent it, beside the record read from it.
const sentRecords = new WeakMap<object, Record<string, unknown>>();

// Options of a query whose records forms are filled from. The cache must hand out the very records the reader
// made, for only those know what the service sent: merging an answer into the previous one makes copies.
export const KEEPS_READ_RECORDS = { structuralSharing: false } as const;

// A record with the members that the client reads, each through its reader. `absent` fills the few members that
// screens cannot do without when the service leaves them out. Anything but a record reads as missing; `orEmpty`
// reads it as an empty record instead.
export function record<T extends object>(members: Members<T>, absent: Partial<T> = {}): Reader<T | null> {
  return (sent) => {
    if (!isRecord(sent)) return null;
    const read: Record<string, unknown> = { ...absent, ...sent };
    for (const [key, member] of Object.entries(members) as [string, Reader<unknown>][]) {
      const value = read[key];
      if (value !== undefined) read[key] = member(value);
    }
    sentRecords.set(read, sent);
    return read as T;
  };
}

export function orEmpty<T>(read: Reader<T | null>): Reader<T> {
  return (sent) => read(sent) ?? (read({}) as T);
}

// One page of a list; its count over all pages is 0 when it cannot be read.
export function paged<T>(row: Reader<T | null>): Reader<PagedResult<T>> {
  const rows = list(row);
  return (sent) => {
    const page = isRecord(sent) ? sent : {};
    return { ...page, data: rows(page.data), total: figure(page.total) ?? 0 };
  };
}

// What a form filled from a record sends. A member the user left as the form showed it goes back as the service
// sent it where the client could not read it, and so showed it empty: saving a change must not write over what
// the user never saw. Everything else goes as the form holds it.
export function asSentWhereUnread<T extends object>(read: object, shown: T, form: T): T {
  const sent = sentRecords.get(read) ?? {};
  const readMembers: Record<string, unknown> = { ...read };
  const shownMembers = Object.fromEntries(Object.entries(shown));
  return Object.fromEntries(
    Object.entries(form).map(([key, value]) => [
      key,
      Object.is(value, shownMembers[key]) && readMembers[key] == null && sent[key] != null ? sent[key] : value,
    ]),
  ) as T;
}
