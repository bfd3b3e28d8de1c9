// A tint of a palette colour: its 500 shade at 10 % behind text in its 600 shade. Written out whole so the
// style sheet generator finds every class.
export const tint = {
  blue: "bg-blue-500/10 text-blue-600 dark:text-blue-400",
  green: "bg-green-500/10 text-green-600 dark:text-green-400",
  yellow: "bg-yellow-500/10 text-yellow-600 dark:text-yellow-400",
  teal: "bg-teal-500/10 text-teal-600 dark:text-teal-400",
  red: "bg-red-500/10 text-red-600 dark:text-red-400",
} as const;

// Text in a palette colour.
export const colouredText = {
  green: "text-green-600 dark:text-green-400",
  yellow: "text-yellow-600 dark:text-yellow-400",
  red: "text-red-600 dark:text-red-400",
} as const;
