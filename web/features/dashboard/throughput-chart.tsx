import { Area, AreaChart, CartesianGrid, Legend, ResponsiveContainer, Tooltip, XAxis, YAxis } from "recharts";

import { chartTooltipStyle } from "@/features/dashboard/chart-tooltip-style";
import type { ThroughputPoint } from "@/features/dashboard/dashboard-figures";

const AREAS = [
  { key: "processed", name: "Processed", colour: "var(--chart-1)", gradient: "gProcessed" },
  { key: "passed", name: "Completed", colour: "var(--chart-2)", gradient: "gPassed" },
  { key: "failed", name: "Needs Review", colour: "var(--chart-3)", gradient: "gFailed" },
] as const;

const AXIS_TICK = { fontSize: 11 };

// The legend lists the areas in the order they are drawn rather than by name.
function drawingOrder(item: { dataKey?: unknown }): number {
  return AREAS.findIndex((area) => area.key === item.dataKey);
}

export function ThroughputChart({ points }: { points: ThroughputPoint[] }) {
  return (
    <ResponsiveContainer width="100%" height={240}>
      <AreaChart data={points} margin={{ top: 4, right: 8, left: -16, bottom: 0 }}>
        <defs>
          {AREAS.map((area) => (
            <linearGradient key={area.gradient} id={area.gradient} x1="0" y1="0" x2="0" y2="1">
              <stop offset="5%" stopColor={area.colour} stopOpacity={0.2} />
              <stop offset="95%" stopColor={area.colour} stopOpacity={0} />
            </linearGradient>
          ))}
        </defs>
        <CartesianGrid strokeDasharray="3 3" stroke="var(--border)" />
        <XAxis dataKey="date" tick={AXIS_TICK} tickLine={false} axisLine={false} />
        <YAxis tick={AXIS_TICK} tickLine={false} axisLine={false} />
        <Tooltip contentStyle={chartTooltipStyle} />
        <Legend iconSize={10} wrapperStyle={{ fontSize: 12 }} itemSorter={drawingOrder} />
        {AREAS.map((area) => (
          <Area
            key={area.key}
            type="monotone"
            dataKey={area.key}
            name={area.name}
            stroke={area.colour}
            strokeWidth={2}
            fill={`url(#${area.gradient})`}
          />
        ))}
      </AreaChart>
    </ResponsiveContainer>
  );
}
