import { pathSegment } from "@/api/path-segment";

// Ids stay one segment of the screen's address too, whatever characters they hold.
export const batchLink = (id: string) => "/batches/" + pathSegment(id);
