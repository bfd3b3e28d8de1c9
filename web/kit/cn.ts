import { clsx, type ClassValue } from "clsx";
import { twMerge } from "tailwind-merge";

export type { ClassValue };

// Every kit component merges on every render, almost always with the same few inputs, so plain
// text inputs are remembered by value; arrays and objects go straight to the merge.
const CACHE_LIMIT = 500;
const cache = new Map<string, string>();

function cacheKey(inputs: ClassValue[]): string | undefined {
  let key = "";
  for (const input of inputs) {
    if (typeof input === "string") key += "s" + input;
    else if (typeof input === "number" || typeof input === "bigint") key += "n" + String(input);
    else if (input === null || input === undefined || input === false) key += "-";
    else return undefined;
    key += "\u0000";
  }
  return key;
}

export function cn(...inputs: ClassValue[]): string {
  const key = cacheKey(inputs);
  if (key === undefined) return twMerge(clsx(inputs));

  const cached = cache.get(key);
  if (cached !== undefined) return cached;

  const merged = twMerge(clsx(inputs));
  if (cache.size >= CACHE_LIMIT) {
    const oldest = cache.keys().next().value;
    if (oldest !== undefined) cache.delete(oldest);
  }
  cache.set(key, merged);
  return merged;
}
