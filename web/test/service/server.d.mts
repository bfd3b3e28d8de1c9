// The in-process interface of the service test double, for tests written in TypeScript.

// One request under "/api/v1" as the double received it; CORS preflights are answered but not logged.
export interface LoggedRequest {
  method: string;
  // The path below "/api/v1", without the query string.
  path: string;
  // "?" and the query string as received, or "".
  search: string;
  query: Record<string, string>;
  // Header names in lower case, as Node delivers them.
  headers: Record<string, string | string[] | undefined>;
  // The parsed JSON body, the parts of a multipart form (FormPart[]), the body text for other media types, or
  // null without a body.
  body: unknown;
  // The status the double answered, or answers once a held answer goes out.
  status: number;
  // When the request arrived and when it ended (answered, or closed by the client), counted in the double's
  // request events, so that requests can be ordered; `ended` is null while the request is under way.
  received: number;
  ended: number | null;
  // Whether the client closed the request while its answer was held.
  closedBeforeAnswer: boolean;
}

// Which answers the double holds back: those of requests of `method` whose path begins with `path`, each for
// `ms` milliseconds, or until `releaseAnswers` without it.
export interface AnswerHold {
  method?: string;
  path?: string;
  ms?: number;
}

// One part of a multipart form as the double received it; the bytes are in base64.
export interface FormPart {
  name: string;
  filename: string | null;
  contentType: string | null;
  size: number;
  base64: string;
}

// One attempt of a page to open the update channel.
export interface ChannelAttempt {
  // The Origin header the socket was opened with.
  origin: string | null;
  // Whether the double answered it 503 instead of opening it.
  refused: boolean;
}

// An answer that replaces the resource's for the next `count` (1 by default) matching requests.
export interface AnswerOverride {
  status: number;
  // An object goes out as JSON, a text as text/plain.
  body?: unknown;
  // An empty text sends a status line without a reason phrase.
  statusText?: string;
  headers?: Record<string, string>;
  count?: number;
  method?: string;
  // Matches API paths that begin with this text ("/properties" matches "/properties/p1").
  path?: string;
}

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

export type SeedData = Record<string, Record<string, unknown>[]>;

export interface ServiceDouble {
  origin: string;
  apiBaseUrl: string;
  channelUrl: string;
  reset(): void;
  seed(data: SeedData): void;
  answerNext(rule: AnswerOverride): void;
  holdAnswers(hold: AnswerHold): void;
  releaseAnswers(): void;
  expireTokens(options?: { refresh?: boolean }): void;
  tokensFor(email: string): TokenPair;
  requests(): LoggedRequest[];
  clearRequests(): void;
  records(name: string): Record<string, unknown>[];
  announce(message: unknown): void;
  closeChannel(): void;
  channelStatus(): { open: number; connections: number };
  // The next `count` (1 by default) attempts to open a socket are answered 503.
  refuseChannel(count?: number): void;
  channelAttempts(): ChannelAttempt[];
  close(): Promise<void>;
}

export function startService(options?: { port?: number; host?: string; seed?: SeedData }): Promise<ServiceDouble>;
