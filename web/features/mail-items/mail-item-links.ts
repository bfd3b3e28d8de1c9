import { pathSegment } from "@/api/path-segment";

// Ids stay one segment of the screen's address too, whatever characters they hold.
export const mailItemLink = (id: string) => "/mail-items/" + pathSegment(id);
export const reviewLink = (id: string) => "/review/" + pathSegment(id);
