import { screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

import type { MailItem } from "@/features/mail-items/mail-items-api";
import { MailItemDetailPage } from "@/features/mail-items/mail-item-detail-page";
import { emptyResponse, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

beforeEach(() => {
  // jsdom has no object URLs.
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:file"), revokeObjectURL: vi.fn() });
});

const scanned: MailItem = {
  id: "m1",
  status: "needs_review",
  originalFilename: "entry-0001.png",
  s3Key: "uploads/entry-0001.png",
  confidenceThreshold: 96,
  extractedData: {
    fullName: "Ada Tremblay",
    address: "",
    city: "Gatineau",
    province: null,
    email: "ada@harbour.test",
    entryCode: "HL-4821",
    minConfidence: 82.4,
    confidenceScores: { fullName: 99.2, address: 97, city: 95.6, email: 104, entryCode: 0 },
  },
};

function openItem(item: MailItem | null, file: () => Response = () => new Response("png"), path = "/mail-items/m1") {
  const calls = stubFetch((call) => {
    if (call.path.endsWith("/image")) return file();
    return item ? jsonResponse(200, item) : jsonResponse(404, { message: "Mail item not found" });
  });
  const view = renderApp({ path, routes: [{ path: "/mail-items/:id", Component: MailItemDetailPage }] });
  return { calls, ...view };
}

function field(label: string) {
  const row = screen.getByText(label, { selector: "span" }).parentElement;
  if (!row) throw new Error("no field " + label);
  return row;
}

describe("MailItemDetailPage", () => {
  it("shows each field against the item's threshold", async () => {
    openItem(scanned);
    await screen.findByText("Ada Tremblay");

    const cases = [
      { label: "Full Name", text: "Ada Tremblay99%", review: false },
      { label: "Address", text: "97%", review: false },
      { label: "City", text: "Gatineau96%Review", review: true },
      { label: "Email", text: "ada@harbour.test100%", review: false },
      { label: "Entry Code", text: "HL-48210%Review", review: true },
    ];
    for (const c of cases) {
      const row = field(c.label);
      expect(row.textContent).toBe(c.label + c.text);
      expect(row.querySelector("[data-slot=confidence-bar]")?.getAttribute("data-tone")).toBe(
        c.review ? "yellow" : "green",
      );
    }
    for (const missing of ["Province", "Postal Code", "Phone", "Entry Date"]) {
      expect(field(missing).textContent).toBe(missing + "Not found");
    }
  });

  it("shows the item's figures and a way to its review", async () => {
    openItem(scanned);
    await screen.findByText("Ada Tremblay");

    const info = screen.getByText("Item Info").closest("[data-slot=card]") as HTMLElement;
    expect(within(info).getByText("Needs Review")).toBeInTheDocument();
    expect(within(info).getByText("96%")).toBeInTheDocument();
    expect(within(info).getByText("82%")).toBeInTheDocument();
    expect(within(info).getByText("entry-0001.png")).toBeInTheDocument();
    expect(screen.getByRole("link", { name: "Open Review" })).toHaveAttribute("href", "#/review/m1");
    expect(screen.getByText("entry-0001.png", { selector: "[data-slot=breadcrumb-page]" })).toBeInTheDocument();
    expect(await screen.findByRole("img", { name: "Mail" })).toHaveAttribute("src", "blob:file");
  });

  it.each([
    { threshold: 0, tones: ["green", "green", "green"] },
    { threshold: "0", tones: ["green", "green", "green"] },
    { threshold: undefined, tones: ["green", "yellow", "yellow"] },
  ])("judges the fields by threshold $threshold", async ({ threshold, tones }) => {
    openItem({
      ...scanned,
      status: "reviewed",
      confidenceThreshold: threshold,
      extractedData: {
        fullName: "Ada",
        city: "Gatineau",
        entryCode: "C1",
        confidenceScores: { fullName: 96, city: 95.6 },
      },
    });
    await screen.findByText("Ada");

    const shown = ["Full Name", "City", "Entry Code"].map((label) =>
      field(label).querySelector("[data-slot=confidence-bar]")?.getAttribute("data-tone"),
    );
    expect(shown).toEqual(tones);
    const info = screen.getByText("Item Info").closest("[data-slot=card]") as HTMLElement;
    expect(within(info).getByText("Confidence Threshold").nextElementSibling).toHaveTextContent(
      String(threshold ?? 96) + "%",
    );
    expect(screen.queryByRole("link", { name: "Open Review" })).toBeNull();
  });

  it("shows a PDF in the document frame, as a PDF whatever the service calls it", async () => {
    const page = "<script>parent.document.title = 'run'</script>";
    const file = () => new Response(page, { headers: { "Content-Type": "text/html" } });
    openItem({ ...scanned, s3Key: "uploads/ENTRY.PDF" }, file);
    const frame = await screen.findByTitle("Mail document");
    expect(frame.tagName).toBe("IFRAME");
    expect(frame).toHaveAttribute("src", "blob:file");
    expect(vi.mocked(URL.createObjectURL).mock.calls.at(-1)?.[0]).toHaveProperty("type", "application/pdf");
  });

  it("says so when the file cannot be loaded", async () => {
    openItem(scanned, () => emptyResponse(404));
    expect(await screen.findByText("Image unavailable")).toBeInTheDocument();
    expect(screen.getByText("Ada Tremblay")).toBeInTheDocument();
  });

  it("shows an empty item, without a message, when the item cannot be loaded", async () => {
    const { calls } = openItem(null);
    await waitFor(() => expect(screen.getAllByText("Not found")).toHaveLength(9));

    expect(screen.getByText("Detail", { selector: "[data-slot=breadcrumb-page]" })).toBeInTheDocument();
    expect(screen.getByText("96%")).toBeInTheDocument();
    expect(screen.getByText("—")).toBeInTheDocument();
    expect(screen.queryByRole("link", { name: "Open Review" })).toBeNull();
    expect(document.querySelectorAll("[data-slot=skeleton]")).toHaveLength(0);
    expect(document.querySelectorAll("[data-sonner-toast]")).toHaveLength(0);
    expect(calls.filter((call) => call.path === "/mail-items/m1")).toHaveLength(1);
  });

  it("keeps an id that holds path characters one item, from its address to its requests", async () => {
    const { calls } = openItem({ ...scanned, id: "a/b?c%" }, undefined, "/mail-items/a%2Fb%3Fc%25");
    await screen.findByText("Ada Tremblay");

    expect(calls.map((call) => call.path).sort()).toEqual([
      "/mail-items/a%2Fb%3Fc%25",
      "/mail-items/a%2Fb%3Fc%25/image",
    ]);
    expect(screen.getByRole("link", { name: "Open Review" })).toHaveAttribute("href", "#/review/a%2Fb%3Fc%25");
  });
});
