import { describe, expect, it } from "vitest";

import { chosenFilesLine, keepPickedFiles, type PickMode } from "@/features/batches/picked-files";

const files = (...names: string[]) => names.map((name) => new File([""], name));

describe("keepPickedFiles", () => {
  it.each<{ mode: PickMode; kept: string[] }>([
    { mode: "files", kept: ["scan.PDF", "photo.JPEG", "a.jpg", "b.png"] },
    { mode: "folder", kept: ["scan.PDF"] },
  ])("keeps from the $mode picker $kept", ({ mode, kept }) => {
    const picked = files("scan.PDF", "photo.JPEG", "scan.tif", "photo.jpe", "a.jpg", "b.png", "pdf", "notes.pdf.txt");

    expect(keepPickedFiles(picked, mode).map((file) => file.name)).toEqual(kept);
  });
});

describe("chosenFilesLine", () => {
  const long = "x".repeat(116) + ".pdf";

  it.each<{ names: string[]; mode: PickMode; line: string }>([
    { names: ["a.pdf"], mode: "files", line: "1 file selected — a.pdf" },
    { names: ["a.pdf", "b.pdf", "c.pdf"], mode: "folder", line: "3 files selected from folder — a.pdf, b.pdf, c.pdf" },
    { names: [long], mode: "files", line: "1 file selected — " + long },
    { names: [long, "b.pdf"], mode: "files", line: "2 files selected — " + long + "…" },
    { names: ["😀".repeat(121)], mode: "files", line: "1 file selected — " + "😀".repeat(120) + "…" },
  ])("reads $line", ({ names, mode, line }) => {
    expect(chosenFilesLine(files(...names), mode)).toBe(line);
  });
});
