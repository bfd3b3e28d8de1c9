import { toast as notifier } from "sonner";

export interface ToastOptions {
  // Naming the id of a shown notification turns that notification into the new one in place.
  id?: string | number;
  duration?: number;
}

export interface ErrorToastOptions extends ToastOptions {
  description?: string;
}

// The kinds of notification the screens use. A loading notification stays until a call with its id replaces it.
export const toast = {
  success: (text: string, options?: ToastOptions) => notifier.success(text, options),
  error: (text: string, options?: ErrorToastOptions) => notifier.error(text, options),
  loading: (text: string, options?: ToastOptions) => notifier.loading(text, options),
};
