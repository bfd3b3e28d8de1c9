import type { ColumnDef } from "@tanstack/react-table";
import { EllipsisIcon, FileStackIcon, InboxIcon, LayoutDashboardIcon, PlusIcon } from "lucide-react";
import { useState } from "react";

import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
} from "@/kit/alert-dialog";
import { Avatar, AvatarFallback } from "@/kit/avatar";
import { Badge } from "@/kit/badge";
import { Breadcrumb, BreadcrumbItem, BreadcrumbLink, BreadcrumbList, BreadcrumbPage, BreadcrumbSeparator } from "@/kit/breadcrumb";
import { Button } from "@/kit/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/kit/card";
import { Checkbox } from "@/kit/checkbox";
import { DataTable } from "@/kit/data-table";
import {
  Dialog,
  DialogContent,
  DialogDescription,
  DialogFooter,
  DialogHeader,
  DialogTitle,
  DialogTrigger,
} from "@/kit/dialog";
import { DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger } from "@/kit/dropdown-menu";
import { Input } from "@/kit/input";
import { Label } from "@/kit/label";
import { Progress } from "@/kit/progress";
import { Select, SelectContent, SelectItem, SelectTrigger, SelectValue } from "@/kit/select";
import {
  Sidebar,
  SidebarContent,
  SidebarFooter,
  SidebarGroup,
  SidebarGroupContent,
  SidebarGroupLabel,
  SidebarHeader,
  SidebarInset,
  SidebarMenu,
  SidebarMenuBadge,
  SidebarMenuButton,
  SidebarMenuItem,
  SidebarSeparator,
  SidebarTrigger,
} from "@/kit/sidebar";
import { SidebarProvider } from "@/kit/sidebar-provider";
import { Skeleton } from "@/kit/skeleton";
import { Switch } from "@/kit/switch";
import { Textarea } from "@/kit/textarea";

// A page of kit components in the client's theme for the browser test. Its text stays within the
// Latin font subset on purpose: the test checks that no other subset file is fetched.

type Batch = { id: string; property: string; status: string; items: number };

const statuses = ["Processing", "Needs Review", "Complete"];
const batches: Batch[] = Array.from({ length: 34 }, (_, index) => ({
  id: `batch-${index + 1}`,
  property: index % 2 === 0 ? "Maple Grove" : "Harbour Point",
  status: statuses[index % statuses.length] ?? "Complete",
  items: 10 + ((index * 7) % 40),
}));

const columns: ColumnDef<Batch>[] = [
  { accessorKey: "id", header: "Batch", cell: ({ row }) => <span className="font-mono">{row.original.id}</span> },
  { accessorKey: "property", header: "Property" },
  {
    accessorKey: "status",
    header: "Status",
    cell: ({ row }) => (
      <Badge variant="outline" className={row.original.status === "Complete" ? "bg-green-100 text-green-700" : undefined}>
        {row.original.status}
      </Badge>
    ),
  },
  { accessorKey: "items", header: "Items", size: 80 },
];

const navigation = [
  { label: "Dashboard", icon: LayoutDashboardIcon, count: undefined },
  { label: "Batches", icon: FileStackIcon, count: 34 },
  { label: "Review", icon: InboxIcon, count: 7 },
];

export function KitPage() {
  const [status, setStatus] = useState<string | null>("all");
  const [page, setPage] = useState(1);
  const [pageSize, setPageSize] = useState(10);
  const [confirmOpen, setConfirmOpen] = useState(false);

  return (
    <SidebarProvider>
      <Sidebar collapsible="icon">
        <SidebarHeader>
          <div className="truncate px-2 py-1 text-sm font-semibold group-data-[collapsible=icon]:hidden">Tolvarin</div>
        </SidebarHeader>
        <SidebarSeparator />
        <SidebarContent>
          <SidebarGroup>
            <SidebarGroupLabel>Work</SidebarGroupLabel>
            <SidebarGroupContent>
              <SidebarMenu>
                {navigation.map((entry, index) => (
                  <SidebarMenuItem key={entry.label}>
                    <SidebarMenuButton isActive={index === 1} tooltip={entry.label}>
                      <entry.icon />
                      <span>{entry.label}</span>
                    </SidebarMenuButton>
                    {entry.count !== undefined && <SidebarMenuBadge>{entry.count}</SidebarMenuBadge>}
                  </SidebarMenuItem>
                ))}
              </SidebarMenu>
            </SidebarGroupContent>
          </SidebarGroup>
        </SidebarContent>
        <SidebarFooter>
          <div className="flex items-center gap-2 px-2">
            <Avatar size="sm">
              <AvatarFallback>AL</AvatarFallback>
            </Avatar>
            <span className="truncate text-xs group-data-[collapsible=icon]:hidden">ada@tolvarin.ca</span>
          </div>
        </SidebarFooter>
      </Sidebar>

      <SidebarInset>
        <header className="flex h-12 items-center gap-2 border-b px-4">
          <SidebarTrigger />
          <Breadcrumb>
            <BreadcrumbList>
              <BreadcrumbItem>
                <BreadcrumbLink href="#/batches">Batches</BreadcrumbLink>
              </BreadcrumbItem>
              <BreadcrumbSeparator />
              <BreadcrumbItem>
                <BreadcrumbPage>Kit</BreadcrumbPage>
              </BreadcrumbItem>
            </BreadcrumbList>
          </Breadcrumb>
        </header>

        <div className="grid gap-4 p-4 lg:grid-cols-[22rem_1fr]">
          <Card data-testid="form-card">
            <CardHeader>
              <CardTitle>New batch</CardTitle>
              <CardDescription>Upload the scanned entries of one property.</CardDescription>
            </CardHeader>
            <CardContent className="flex flex-col gap-3">
              <div className="flex flex-col gap-1.5">
                <Label htmlFor="batch-name">Name</Label>
                <Input id="batch-name" placeholder="Spring draw" />
              </div>
              <div className="flex flex-col gap-1.5">
                <Label htmlFor="batch-code">Entry code</Label>
                <Input id="batch-code" aria-invalid defaultValue="XX-00" />
              </div>
              <div className="flex flex-col gap-1.5">
                <Label htmlFor="batch-notes">Notes</Label>
                <Textarea id="batch-notes" placeholder="Anything the reviewers should know" />
              </div>
              <div className="flex items-center gap-2">
                <Select value={status} onValueChange={setStatus}>
                  <SelectTrigger aria-label="Status">
                    <SelectValue placeholder="Status" />
                  </SelectTrigger>
                  <SelectContent>
                    <SelectItem value="all">All statuses</SelectItem>
                    {statuses.map((name) => (
                      <SelectItem key={name} value={name}>
                        {name}
                      </SelectItem>
                    ))}
                  </SelectContent>
                </Select>
                <DropdownMenu>
                  <DropdownMenuTrigger render={<Button variant="ghost" size="icon" aria-label="More actions" />}>
                    <EllipsisIcon />
                  </DropdownMenuTrigger>
                  <DropdownMenuContent data-testid="row-menu">
                    <DropdownMenuItem>Open</DropdownMenuItem>
                    <DropdownMenuItem variant="destructive">Delete</DropdownMenuItem>
                  </DropdownMenuContent>
                </DropdownMenu>
              </div>
              <div className="flex items-center gap-4">
                <div className="flex items-center gap-2">
                  <Switch id="notify" defaultChecked />
                  <Label htmlFor="notify">Notify me</Label>
                </div>
                <div className="flex items-center gap-2">
                  <Checkbox id="terms" defaultChecked />
                  <Label htmlFor="terms">Validate codes</Label>
                </div>
              </div>
              <Progress value={64}>
                <span className="text-xs text-muted-foreground">64 of 100 processed</span>
              </Progress>
              <div className="flex flex-wrap gap-2">
                <Badge>Default</Badge>
                <Badge variant="secondary">Secondary</Badge>
                <Badge variant="destructive">Failed</Badge>
                <Badge variant="outline">Outline</Badge>
              </div>
              <div className="flex flex-wrap gap-2">
                <Dialog>
                  <DialogTrigger render={<Button data-testid="primary-button" />}>
                    <PlusIcon data-icon="inline-start" />
                    Upload
                  </DialogTrigger>
                  <DialogContent>
                    <DialogHeader>
                      <DialogTitle>Upload batch</DialogTitle>
                      <DialogDescription>Choose the files of one property.</DialogDescription>
                    </DialogHeader>
                    <Input placeholder="Batch name" />
                    <DialogFooter showCloseButton>
                      <Button>Upload</Button>
                    </DialogFooter>
                  </DialogContent>
                </Dialog>
                <Button variant="outline">Outline</Button>
                <Button variant="secondary">Secondary</Button>
                <Button variant="ghost">Ghost</Button>
                <AlertDialog open={confirmOpen} onOpenChange={setConfirmOpen}>
                  <AlertDialogTrigger render={<Button variant="destructive" />}>Delete</AlertDialogTrigger>
                  <AlertDialogContent>
                    <AlertDialogHeader>
                      <AlertDialogTitle>Delete this batch?</AlertDialogTitle>
                      <AlertDialogDescription>Its mail items are deleted with it.</AlertDialogDescription>
                    </AlertDialogHeader>
                    <AlertDialogFooter>
                      <AlertDialogCancel>Cancel</AlertDialogCancel>
                      <AlertDialogAction variant="destructive" onClick={() => setConfirmOpen(false)}>
                        Delete
                      </AlertDialogAction>
                    </AlertDialogFooter>
                  </AlertDialogContent>
                </AlertDialog>
                <Button variant="link">Link</Button>
              </div>
              <Skeleton className="h-4 w-40" />
            </CardContent>
          </Card>

          <DataTable
            columns={columns}
            data={batches.slice((page - 1) * pageSize, page * pageSize)}
            total={batches.length}
            page={page}
            pageSize={pageSize}
            onPageChange={setPage}
            onPageSizeChange={setPageSize}
            getRowId={(batch) => batch.id}
            enableRowSelection
            renderBulkActions={(selected, clear) => (
              <Button size="sm" variant="outline" onClick={clear}>
                Export {selected.length}
              </Button>
            )}
          />
        </div>
      </SidebarInset>
    </SidebarProvider>
  );
}
