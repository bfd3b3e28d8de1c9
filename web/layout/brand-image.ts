import brandImage from "@/assets/logo.jpg";

// The build names the file after its content, so the served path is taken from the import.
export const BRAND_IMAGE_URL: string = brandImage;
