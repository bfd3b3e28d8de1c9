import { afterAll, beforeAll, beforeEach } from "vitest";

import { startService, type SeedData, type ServiceDouble } from "./server.mjs";

export interface ServiceSuite {
  readonly service: ServiceDouble;
  // The seeded administrator's access token, issued afresh before each test.
  readonly token: string;
  // A request as that administrator: an object goes out as JSON, a form as multipart; a body that is not empty
  // comes back parsed as JSON.
  call(method: string, path: string, body?: BodyInit | object): Promise<{ status: number; body: unknown }>;
}

export interface ServiceSuiteOptions {
  // Whether "admin@tolvarin.test" is signed in before each test; the seed must then hold that user.
  signedIn?: boolean;
}

// One double for a test file, on a free port, emptied and given `seed` again before each test.
export function useServiceSuite(seed: SeedData, { signedIn = true }: ServiceSuiteOptions = {}): ServiceSuite {
  let double: ServiceDouble | undefined;
  let token = "";

  const running = () => {
    if (double === undefined) throw new Error("the service double is used before it has started");
    return double;
  };

  beforeAll(async () => {
    double = await startService({ port: 0 });
  });

  afterAll(() => running().close());

  beforeEach(() => {
    const service = running();
    service.reset();
    service.seed(seed);
    if (signedIn) token = service.tokensFor("admin@tolvarin.test").accessToken;
  });

  return {
    get service() {
      return running();
    },
    get token() {
      return token;
    },
    async call(method, path, body) {
      const json = body !== undefined && !(body instanceof FormData);
      const response = await fetch(running().apiBaseUrl + path, {
        method,
        headers: { Authorization: "Bearer " + token, ...(json ? { "Content-Type": "application/json" } : {}) },
        body: json ? JSON.stringify(body) : (body as BodyInit | undefined),
      });
      const text = await response.text();
      return { status: response.status, body: text ? (JSON.parse(text) as unknown) : undefined };
    },
  };
}
