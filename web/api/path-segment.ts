// An id placed in a request path stays one segment: a "/", "?", "#" or "%" inside it must not address another
// resource, so everything but the unreserved characters is percent-encoded.
export function pathSegment(id: string | number): string {
  return encodeURIComponent(String(id));
}
