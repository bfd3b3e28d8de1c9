import { render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { MailDocumentViewer } from "@/features/mail-items/mail-document-viewer";

describe("MailDocumentViewer", () => {
  // The engine's PDF viewer needs scripts and an origin in the frame (see the component); nothing more may be
  // granted: every other token would let the document act on the window or the desktop.
  it("holds a PDF in a sandboxed frame that grants no more than the engine's viewer needs", () => {
    render(<MailDocumentViewer imageUrl="blob:file" loading={false} s3Key="uploads/ENTRY.PDF" />);

    const frame = screen.getByTitle("Mail document");
    expect(frame).toHaveAttribute("sandbox");
    const tokens = (frame.getAttribute("sandbox") ?? "").toLowerCase().split(/\s+/).filter(Boolean);
    expect(tokens.filter((token) => token !== "allow-scripts" && token !== "allow-same-origin")).toEqual([]);
  });
});
