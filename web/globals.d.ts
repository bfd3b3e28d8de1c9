declare const __TOLVARIN_API_BASE_URL__: string;
