import { Fragment, type ReactNode } from "react";
import { Link, useLocation } from "react-router";

import {
  Breadcrumb,
  BreadcrumbItem,
  BreadcrumbLink,
  BreadcrumbList,
  BreadcrumbPage,
  BreadcrumbSeparator,
} from "@/kit/breadcrumb";

export interface Crumb {
  label: string;
  href?: string;
}

export interface PageHeaderProps {
  title: string;
  description?: string;
  // The last crumb is the current screen.
  breadcrumbs?: Crumb[];
  // The screen's actions, shown to the right of the heading.
  children?: ReactNode;
}

export function PageHeader({ title, description, breadcrumbs = [], children }: PageHeaderProps) {
  const { pathname } = useLocation();
  const current = breadcrumbs.length - 1;

  return (
    <div data-slot="page-header" className="flex flex-col gap-1 border-b border-border pb-4">
      {breadcrumbs.length > 0 && (
        <Breadcrumb>
          <BreadcrumbList>
            {breadcrumbs.map((crumb, index) => (
              <Fragment key={index}>
                {index > 0 && <BreadcrumbSeparator />}
                <BreadcrumbItem>
                  {index === current ? (
                    <BreadcrumbPage>{crumb.label}</BreadcrumbPage>
                  ) : (
                    // A crumb before the last without a target still leads somewhere: to this screen.
                    <BreadcrumbLink render={<Link to={crumb.href ?? pathname} />}>{crumb.label}</BreadcrumbLink>
                  )}
                </BreadcrumbItem>
              </Fragment>
            ))}
          </BreadcrumbList>
        </Breadcrumb>
      )}
      <div className="flex items-center justify-between gap-4">
        <div>
          <h1 className="text-lg font-semibold">{title}</h1>
          {description && <p className="text-xs text-muted-foreground">{description}</p>}
        </div>
        {children && <div className="flex items-center gap-2">{children}</div>}
      </div>
    </div>
  );
}
