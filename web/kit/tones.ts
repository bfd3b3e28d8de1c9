// The one colour scale of status badges and confidence figures. Every class is written out whole so that the
// style sheet generator finds it.

// A tint of a palette colour: its 500 shade at 10 % behind text in its 600 shade.
export const tint = {
  blue: "bg-blue-500/10 text-blue-600 dark:text-blue-400",
  green: "bg-green-500/10 text-green-600 dark:text-green-400",
  yellow: "bg-yellow-500/10 text-yellow-600 dark:text-yellow-400",
  teal: "bg-teal-500/10 text-teal-600 dark:text-teal-400",
  purple: "bg-purple-500/10 text-purple-600 dark:text-purple-400",
  red: "bg-red-500/10 text-red-600 dark:text-red-400",
} as const;

// The paler step that labels a record (its state, a role, a use count, a required field): the colour's 100
// shade behind text in its 700 shade.
export const paleTint = {
  blue: "bg-blue-100 text-blue-700",
  green: "bg-green-100 text-green-700",
  orange: "bg-orange-100 text-orange-700",
  purple: "bg-purple-100 text-purple-700",
  red: "bg-red-100 text-red-700",
} as const;

// Text in a palette colour.
export const colouredText = {
  green: "text-green-600 dark:text-green-400",
  yellow: "text-yellow-600 dark:text-yellow-400",
  red: "text-red-600 dark:text-red-400",
} as const;
