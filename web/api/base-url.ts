// Fixed when the client is built; ends in "/api/v1" without a trailing slash, so every call's path (which
// begins with "/") is appended directly.
export const API_BASE_URL: string = __TOLVARIN_API_BASE_URL__;
