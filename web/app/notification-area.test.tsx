import { act, render, screen } from "@testing-library/react";
import { toast as notifier } from "sonner";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import { NotificationArea } from "@/app/notification-area";
import { toast } from "@/layout/toast";

beforeEach(() => {
  vi.useFakeTimers();
  render(<NotificationArea />);
});

afterEach(() => {
  act(() => {
    notifier.dismiss();
  });
  vi.useRealTimers();
});

async function pass(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

function shown(): { text: string; visible: boolean }[] {
  return [...document.querySelectorAll<HTMLElement>("[data-sonner-toast]")].map((element) => ({
    text: element.querySelector("[data-title]")?.textContent ?? "",
    visible: element.dataset.visible === "true",
  }));
}

describe("notification area", () => {
  it("sits at the bottom right, 24 px from the edges, 16 px in a narrow window, in full colour", async () => {
    act(() => {
      toast.success("Property created");
    });
    await pass(0);

    const area = document.querySelector<HTMLElement>("[data-sonner-toaster]");
    expect(area).toHaveAttribute("data-x-position", "right");
    expect(area).toHaveAttribute("data-y-position", "bottom");
    expect(area?.style.getPropertyValue("--offset-right")).toBe("24px");
    expect(area?.style.getPropertyValue("--offset-bottom")).toBe("24px");
    expect(area?.style.getPropertyValue("--mobile-offset-right")).toBe("16px");
    expect(screen.getByText("Property created").closest("[data-sonner-toast]")).toHaveAttribute(
      "data-rich-colors",
      "true",
    );
  });

  it("shows the three newest in front and hides the oldest", async () => {
    for (const text of ["one", "two", "three", "four"]) {
      act(() => {
        toast.success(text);
      });
      await pass(10);
    }

    expect(shown()).toEqual([
      { text: "four", visible: true },
      { text: "three", visible: true },
      { text: "two", visible: true },
      { text: "one", visible: false },
    ]);
  });

  it.each([
    { kind: "success", show: () => toast.success("Rules saved"), gone: 4000 },
    { kind: "error", show: () => toast.error("Name is taken", { description: "Pick another" }), gone: 4000 },
    { kind: "success with its own duration", show: () => toast.success("Saved", { duration: 6000 }), gone: 6000 },
  ])("lets a $kind notification go after its time", async ({ show, gone }) => {
    act(() => {
      show();
    });
    await pass(gone - 100);
    expect(shown()).toHaveLength(1);

    await pass(1000);
    expect(shown()).toHaveLength(0);
  });

  it("keeps a loading notification until one naming its id turns it into another in place", async () => {
    act(() => {
      toast.loading("Generating export…", { id: "export-1" });
    });
    await pass(60_000);
    expect(shown()).toEqual([{ text: "Generating export…", visible: true }]);

    act(() => {
      toast.success("Saved to Downloads: entries.xlsx", { id: "export-1", duration: 6000 });
    });
    await pass(10);
    expect(shown()).toEqual([{ text: "Saved to Downloads: entries.xlsx", visible: true }]);
    expect(document.querySelector("[data-sonner-toast]")).toHaveAttribute("data-type", "success");
  });
});
