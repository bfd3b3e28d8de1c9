import { screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { CodesPage } from "@/features/schemas/codes-page";
import { deferred, jsonResponse, stubFetch } from "@/test/fetch-stub";
import { renderApp } from "@/test/render-app";

const code = (id: string) => ({ id, code: "CODE-" + id, propertyId: "p1", timesUsed: 0, createdAt: "" });

describe("CodesPage", () => {
  it("holds every delete button until the service has answered a deletion", async () => {
    const deleted = deferred<Response>();
    const calls = stubFetch((call) => {
      if (call.method === "DELETE") return deleted.promise;
      if (call.path.startsWith("/properties")) return jsonResponse(200, { data: [], total: 0 });
      return jsonResponse(200, { data: [code("c1"), code("c2")], total: 2 });
    });
    const { user } = renderApp({ path: "/codes", routes: [{ path: "/codes", element: <CodesPage /> }] });
    await screen.findByText("CODE-c1");
    const deleteButtons = () => screen.getAllByRole("button", { name: "Delete" });

    await user.click(deleteButtons()[0] as HTMLElement);

    await waitFor(() => deleteButtons().forEach((button) => expect(button).toBeDisabled()));
    expect(deleteButtons()).toHaveLength(2);
    expect(calls.filter((call) => call.method === "DELETE").map((call) => call.path)).toEqual(["/codes/c1"]);
    deleted.resolve(jsonResponse(200, {}));
    expect(await screen.findByText("Code deleted")).toBeInTheDocument();
    deleteButtons().forEach((button) => expect(button).toBeEnabled());
  });
});
