// The one error of the request layer: `message` is shown to the user unchanged; `status` is the answer's HTTP
// status, 0 when no answer came.
export class ApiError extends Error {
  readonly status: number;

  constructor(status: number, message: string) {
    super(message);
    this.name = "ApiError";
    this.status = status;
  }
}

export const CONNECTION_FAILED_MESSAGE = "Cannot connect to server. Check your connection.";
export const SESSION_EXPIRED_MESSAGE = "Session expired";

export function statusMessage(response: Response): string {
  return response.statusText || "Error " + response.status;
}
