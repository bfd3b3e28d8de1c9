import { BUILT_IN_RULES, type SwitchableRuleType } from "@/features/rule-engine/custom-rules";
import { Badge } from "@/kit/badge";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/kit/card";
import { Switch } from "@/kit/switch";

export interface BuiltInRulesCardProps {
  enabled: Record<SwitchableRuleType, boolean>;
  onToggle: (type: SwitchableRuleType, on: boolean) => void;
}

export function BuiltInRulesCard({ enabled, onToggle }: BuiltInRulesCardProps) {
  return (
    <Card>
      <CardHeader>
        <CardTitle className="text-base">Built-in Rules</CardTitle>
        <CardDescription>Toggle to enable/disable per property.</CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col divide-y">
        {BUILT_IN_RULES.map((rule) => (
          <div key={rule.type} className="flex items-center justify-between gap-4 py-3 first:pt-0 last:pb-0">
            <div className="flex flex-col gap-0.5">
              <span className="text-sm font-medium">{rule.label}</span>
              <span className="text-xs text-muted-foreground">{rule.description}</span>
            </div>
            {rule.type === "confidence_threshold" ? (
              <Badge variant="secondary">Always on</Badge>
            ) : (
              <Switch
                aria-label={rule.label}
                checked={enabled[rule.type]}
                onCheckedChange={(on) => onToggle(rule.type as SwitchableRuleType, on)}
              />
            )}
          </div>
        ))}
      </CardContent>
    </Card>
  );
}
