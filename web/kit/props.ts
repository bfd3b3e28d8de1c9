// Primitives accept a class name computed from their state; kit components take plain text
// instead, because they merge it with their own classes through cn.
export type WithClassName<P> = Omit<P, "className"> & { className?: string };
