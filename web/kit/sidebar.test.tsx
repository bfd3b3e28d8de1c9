import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

import {
  Sidebar,
  SidebarContent,
  SidebarMenu,
  SidebarMenuButton,
  SidebarMenuItem,
  SidebarTrigger,
} from "@/kit/sidebar";
import { SidebarProvider, useSidebar, type SidebarProviderProps } from "@/kit/sidebar-provider";

// jsdom has no layout: the viewport width and its media query are simulated here.
let viewportWidth = 1280;
const mediaListeners = new Set<() => void>();

function resizeTo(width: number) {
  viewportWidth = width;
  act(() => mediaListeners.forEach((listener) => listener()));
}

const cookieWrites: string[] = [];

beforeEach(() => {
  viewportWidth = 1280;
  mediaListeners.clear();
  cookieWrites.length = 0;
  vi.spyOn(window, "innerWidth", "get").mockImplementation(() => viewportWidth);
  vi.stubGlobal("matchMedia", (query: string) => ({
    media: query,
    get matches() {
      return viewportWidth < 768;
    },
    addEventListener: (_: string, listener: () => void) => mediaListeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => mediaListeners.delete(listener),
  }));
  Object.defineProperty(document, "cookie", {
    configurable: true,
    get: () => "",
    set: (text: string) => cookieWrites.push(text),
  });
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  Reflect.deleteProperty(document, "cookie");
});

function StateProbe() {
  const { state, isMobile, openMobile } = useSidebar();
  return <output data-testid="probe">{`${state} ${isMobile ? "narrow" : "wide"} ${openMobile ? "sheet-open" : "sheet-closed"}`}</output>;
}

function Frame(props: Omit<SidebarProviderProps, "children">) {
  return (
    <SidebarProvider {...props}>
      <Sidebar collapsible="icon">
        <SidebarContent>
          <SidebarMenu>
            <SidebarMenuItem>
              <SidebarMenuButton isActive tooltip="Batches">
                <span>Batches</span>
              </SidebarMenuButton>
            </SidebarMenuItem>
          </SidebarMenu>
        </SidebarContent>
      </Sidebar>
      <main>
        <SidebarTrigger />
        <input aria-label="Search" />
        <StateProbe />
      </main>
    </SidebarProvider>
  );
}

const probe = () => screen.getByTestId("probe").textContent;

describe("SidebarProvider", () => {
  it("collapses through the trigger and writes the cookie for a week on the whole client", async () => {
    render(<Frame />);
    expect(probe()).toBe("expanded wide sheet-closed");

    await userEvent.click(screen.getByRole("button", { name: "Toggle Sidebar" }));
    expect(probe()).toBe("collapsed wide sheet-closed");
    expect(cookieWrites).toEqual(["sidebar_state=false; path=/; max-age=604800"]);
    expect(document.querySelector("[data-slot=sidebar]")).toHaveAttribute("data-collapsible", "icon");
  });

  it("toggles on Ctrl+B and Cmd+B, from a text field too, but not on Ctrl+Shift+B", async () => {
    render(<Frame />);
    await userEvent.click(screen.getByRole("textbox", { name: "Search" }));

    await userEvent.keyboard("{Control>}b{/Control}");
    expect(probe()).toMatch(/^collapsed/);

    await userEvent.keyboard("{Meta>}b{/Meta}");
    expect(probe()).toMatch(/^expanded/);

    await userEvent.keyboard("{Control>}{Shift>}B{/Shift}{/Control}");
    expect(probe()).toMatch(/^expanded/);
    expect(cookieWrites).toHaveLength(2);
  });

  it("under an owner that ignores onOpenChange stays as it is but still records the request", async () => {
    const onOpenChange = vi.fn();
    render(<Frame open onOpenChange={onOpenChange} />);

    await userEvent.click(screen.getByRole("button", { name: "Toggle Sidebar" }));
    expect(onOpenChange).toHaveBeenCalledWith(false);
    expect(probe()).toMatch(/^expanded/);
    expect(cookieWrites).toEqual(["sidebar_state=false; path=/; max-age=604800"]);
  });

  it("starts expanded whatever the cookie says", () => {
    Object.defineProperty(document, "cookie", { configurable: true, get: () => "sidebar_state=false" });
    render(<Frame />);
    expect(probe()).toMatch(/^expanded/);
  });

  it("turns into a closed sheet on a narrow window and restores the panel when it widens", async () => {
    render(<Frame defaultOpen={false} />);
    resizeTo(500);
    expect(probe()).toBe("collapsed narrow sheet-closed");
    expect(document.querySelector("[data-slot=sidebar]")).toBeNull();

    await userEvent.click(screen.getByRole("button", { name: "Toggle Sidebar" }));
    expect(probe()).toBe("collapsed narrow sheet-open");
    expect(await screen.findByRole("dialog")).toHaveAttribute("data-mobile", "true");
    expect(cookieWrites).toEqual([]);

    await userEvent.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).not.toBeInTheDocument());

    resizeTo(1024);
    expect(probe()).toBe("collapsed wide sheet-closed");
    expect(document.querySelector("[data-slot=sidebar]")).toHaveAttribute("data-state", "collapsed");
  });
});

describe("Sidebar parts", () => {
  it.each([
    { name: "Sidebar", element: <Sidebar /> },
    { name: "SidebarTrigger", element: <SidebarTrigger /> },
    { name: "SidebarMenuButton", element: <SidebarMenuButton /> },
  ])("$name outside a provider fails with a clear message", ({ element }) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(() => render(element)).toThrow("useSidebar must be used within a SidebarProvider.");
  });

  it("marks the active entry and labels it with a tooltip only on the icon strip", async () => {
    render(<Frame />);
    const entry = screen.getByRole("button", { name: "Batches" });
    expect(entry).toHaveAttribute("data-active");
    expect(entry).toHaveAttribute("data-size", "default");
    expect(entry).toHaveAttribute("data-trigger-disabled");

    await userEvent.keyboard("{Control>}b{/Control}");
    expect(entry).not.toHaveAttribute("data-trigger-disabled");
    await userEvent.hover(entry);
    const tooltip = await screen.findByText("Batches", { selector: "[data-slot=tooltip-content]" }, { timeout: 2000 });
    expect(tooltip).toBeVisible();
  });
});
