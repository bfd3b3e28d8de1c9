import { act, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

import { ExportEntriesDialog } from "@/features/exports/export-entries-dialog";
import { deferred, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

describe("ExportEntriesDialog", () => {
  it("lets an export finish after its screen is left, without the screen's own steps", async () => {
    const file = deferred<Response>();
    stubFetch((call) =>
      call.path === "/exports/download"
        ? file.promise
        : jsonResponse(200, { data: [{ id: "p1", name: "Harbour Lights" }], total: 1 }),
    );
    const shellKeys: string[] = [];
    vi.stubGlobal("__TOLVARIN_BRIDGE__", {
      invoke: (key: string) => {
        shellKeys.push(key);
        return Promise.resolve(key === "plugin:opener|reveal_item_in_dir" ? null : "/downloads");
      },
    });
    const onOpenChange = vi.fn();
    const { router, user } = renderApp({
      path: "/exports",
      routes: [
        { path: "/exports", element: <ExportEntriesDialog open onOpenChange={onOpenChange} /> },
        { path: "/dashboard", element: <p>Dashboard</p> },
      ],
    });
    await user.click(await screen.findByRole("combobox", { name: "Property" }));
    await user.click(await screen.findByRole("option", { name: "Harbour Lights" }));
    await user.click(screen.getByRole("button", { name: "Download" }));
    expect(await screen.findByRole("button", { name: "Generating…" })).toBeDisabled();

    await act(() => router.navigate("/dashboard"));
    file.resolve(new Response("PK", { headers: { "Content-Disposition": 'attachment; filename="h.xlsx"' } }));

    expect(await screen.findByText("Saved to Downloads: h.xlsx")).toBeInTheDocument();
    await waitFor(() => expect(shellKeys).toContain("plugin:opener|reveal_item_in_dir"));
    await act(() => Promise.resolve());
    expect(screen.queryByText("Export downloaded")).not.toBeInTheDocument();
    expect(onOpenChange).not.toHaveBeenCalled();
  });
});
