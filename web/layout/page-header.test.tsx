import { screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";

import { PageHeader, type PageHeaderProps } from "@/layout/page-header";
import { renderApp } from "@/test/render-app";

function showHeader(props: PageHeaderProps, path = "/mail-items/m1") {
  return renderApp({ path, history: "memory", routes: [{ path, element: <PageHeader {...props} /> }] });
}

describe("page header", () => {
  it("shows a one-crumb trail as the current page, with no link and no separator", () => {
    const { container } = showHeader({
      title: "Review Queue",
      breadcrumbs: [{ label: "Review Queue", href: "/review" }],
    });

    const trail = screen.getByRole("navigation", { name: "breadcrumb" });
    expect(within(trail).queryAllByRole("link", { current: false })).toHaveLength(0);
    expect(within(trail).getByText("Review Queue")).toHaveAttribute("aria-current", "page");
    expect(container.querySelector("[data-slot=breadcrumb-separator]")).toBeNull();
  });

  it("links every crumb but the last, one without a target to the current screen", () => {
    const { container } = showHeader({
      title: "Mail item",
      breadcrumbs: [{ label: "Home", href: "/" }, { label: "Batch" }, { label: "m1" }],
    });

    expect(screen.getByRole("link", { name: "Home" })).toHaveAttribute("href", "/");
    expect(screen.getByRole("link", { name: "Batch" })).toHaveAttribute("href", "/mail-items/m1");
    expect(screen.getByText("m1")).toHaveAttribute("aria-current", "page");
    expect(container.querySelectorAll("[data-slot=breadcrumb-separator]")).toHaveLength(2);
  });

  it("shows only the heading without trail, description or actions, and each of them when given", () => {
    const { container, unmount } = showHeader({ title: "Batches" });
    expect(screen.getByRole("heading", { level: 1, name: "Batches" })).toBeInTheDocument();
    expect(container.querySelectorAll("nav, p, button")).toHaveLength(0);
    unmount();

    showHeader({ title: "Batches", description: "Uploaded files", children: <button>Upload</button> });
    expect(screen.getByText("Uploaded files")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: "Upload" })).toBeInTheDocument();
  });
});
