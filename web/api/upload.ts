import { ApiError, statusMessage } from "@/api/api-error";
import { sendToService } from "@/api/send";

async function uploadErrorMessage(response: Response): Promise<string> {
  try {
    const body: unknown = await response.json();
    if (typeof body === "object" && body !== null && "message" in body && typeof body.message === "string") {
      return body.message;
    }
  } catch {
    // A body that is not JSON keeps the status text.
  }
  return statusMessage(response);
}

// Posts multipart form data. No content type is set here: the browser writes the multipart type with its
// boundary. A 401 is reported like any other error: no renewal, and the tokens stay.
export async function apiUpload<T>(path: string, form: FormData): Promise<T> {
  const response = await sendToService(path, { method: "POST", body: form, json: false });
  if (!response.ok) throw new ApiError(response.status, await uploadErrorMessage(response));
  return (await response.json()) as T;
}
