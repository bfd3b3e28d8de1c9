import { Cell, Pie, PieChart, ResponsiveContainer, Tooltip } from "recharts";

import { chartTooltipStyle } from "@/features/dashboard/chart-tooltip-style";
import type { QueueSlice } from "@/features/dashboard/dashboard-figures";

export function QueueBreakdownChart({ slices }: { slices: QueueSlice[] }) {
  return (
    <>
      <ResponsiveContainer width="100%" height={160}>
        <PieChart>
          <Pie
            data={slices}
            dataKey="value"
            nameKey="name"
            cx="50%"
            cy="50%"
            innerRadius={44}
            outerRadius={68}
            paddingAngle={2}
          >
            {slices.map((slice) => (
              <Cell key={slice.name} fill={slice.fill} />
            ))}
          </Pie>
          <Tooltip contentStyle={chartTooltipStyle} />
        </PieChart>
      </ResponsiveContainer>
      <ul className="flex w-full flex-col gap-1.5 text-sm">
        {slices.map((slice) => (
          <li key={slice.name} className="flex items-center justify-between">
            <span className="flex items-center gap-2 text-muted-foreground">
              <span className="size-2 rounded-full" style={{ background: slice.fill }} />
              {slice.name}
            </span>
            <span className="font-medium tabular-nums">{slice.value}</span>
          </li>
        ))}
      </ul>
    </>
  );
}
