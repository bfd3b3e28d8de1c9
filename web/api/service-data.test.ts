import { describe, expect, it } from "vitest";

import {
  asSentWhereUnread,
  entries,
  figure,
  flag,
  list,
  numberOrText,
  orEmpty,
  paged,
  record,
  storedList,
  text,
  textOrEmpty,
  type Reader,
} from "@/api/service-data";

interface Row {
  id: string;
  name: string | null;
  count: number | null;
  tags: string[];
}

const readRow = record<Row>({ id: textOrEmpty, name: text, count: figure, tags: list(text) }, { id: "" });

describe("reading what the service sends", () => {
  it.each<[string, Reader<unknown>, unknown, unknown]>([
    ["a text", text, "Ada", "Ada"],
    ["a number where a text belongs", text, 123, "123"],
    ["an object where a text belongs", text, { first: "Ada" }, null],
    ["a yes/no where a text belongs", text, true, null],
    ["a list where a text belongs", text, ["Ada"], null],
    ["null where a text belongs", text, null, null],
    ["null where a text is needed", textOrEmpty, null, ""],
    ["a number", figure, 8, 8],
    ["a text that holds a number where a number belongs", figure, "8.5", 8.5],
    ["a text that holds none where a number belongs", figure, "eight", null],
    ["a blank text where a number belongs", figure, " ", null],
    ["a yes/no where a number belongs", figure, true, null],
    ["an object where a number belongs", figure, {}, null],
    ["a percentage as text, kept as stored", numberOrText, "95.00", "95.00"],
    ["a time as a number, kept for its screen", numberOrText, 1741097100000, 1741097100000],
    ["an object where a number or a text belongs", numberOrText, { at: 1 }, null],
    ["a yes/no", flag(true), false, false],
    ["a yes/no sent as 1", flag(false), 1, true],
    ["a yes/no sent as 0", flag(true), 0, false],
    ["a yes/no sent as its text", flag(false), "true", true],
    ["a no sent as its text", flag(true), "false", false],
    ["a text that is no yes/no, as the member's default", flag(true), "yes", true],
    ["another number where a yes/no belongs, as the member's default", flag(false), 2, false],
    ["null where a yes/no belongs, as the member's default", flag(true), null, true],
    ["a list written back whole", storedList, [{ type: "code_valid" }, null], [{ type: "code_valid" }, null]],
    ["no list where one is written back whole, as an empty one", storedList, undefined, []],
    ["null where a list is written back whole, as an empty one", storedList, null, []],
    ["a list sent as its JSON text where it is written back whole", storedList, '[{"type":"code_valid"}]', null],
    ["an object where a list is written back whole", storedList, { type: "code_valid" }, null],
    ["an object where a list belongs", list(text), { 0: "a" }, []],
    ["a number where a list belongs", list(text), 5, []],
    ["null where a list belongs", list(text), null, []],
    ["a list with null and unreadable entries", list(text), ["a", null, 5, {}, true], ["a", "5"]],
    ["a text where a record belongs", orEmpty(readRow), "row", { id: "" }],
    ["a list where a record belongs", orEmpty(readRow), [{ id: "r1" }], { id: "" }],
    ["null where a record belongs", orEmpty(readRow), null, { id: "" }],
    [
      "a record whose members have the wrong shapes",
      readRow,
      { id: 7, name: { first: "Ada" }, count: "3", tags: { a: "x" }, extra: { kept: true } },
      { id: "7", name: null, count: 3, tags: [], extra: { kept: true } },
    ],
    ["a record that leaves its members out", readRow, {}, { id: "" }],
    ["null where a record belongs, as none", readRow, null, null],
    ["a text where a record belongs, as none", readRow, "row", null],
    [
      "a record of percentages under keys of the service's choosing",
      entries(numberOrText),
      { fullName: 97, city: "88.5", phone: {}, email: null },
      { fullName: 97, city: "88.5", phone: null, email: null },
    ],
    ["a number where a record of percentages belongs", entries(numberOrText), 5, {}],
    [
      "a page whose rows hold null, texts and numbers",
      paged(readRow),
      { data: [null, "r0", 5, { id: "r1", count: 2 }], total: "4" },
      { data: [{ id: "r1", count: 2 }], total: 4 },
    ],
    [
      "a page whose rows are a record and whose count is none",
      paged(readRow),
      { data: {}, total: true },
      { data: [], total: 0 },
    ],
    ["null where a page belongs", paged(readRow), null, { data: [], total: 0 }],
  ])("reads %s", (_case, read, sent, expected) => {
    expect(read(sent)).toEqual(expected);
  });
});

describe("writing back what a form was filled from", () => {
  const read = readRow({ id: "r1", name: { first: "Ada" }, count: 3, tags: ["a"] })!;
  const shown = { name: "", count: 3 };

  it.each<{ form: string; edited: typeof shown; sent: Record<string, unknown> }>([
    { form: "left alone", edited: shown, sent: { name: { first: "Ada" }, count: 3 } },
    { form: "typed into where it showed nothing", edited: { name: "Ada", count: 3 }, sent: { name: "Ada", count: 3 } },
    { form: "changed where it read the record", edited: { name: "", count: 4 }, sent: { name: { first: "Ada" }, count: 4 } },
  ])("sends what the client could not read as it came, and the rest as the form holds it: $form", ({ edited, sent }) => {
    expect(asSentWhereUnread(read, shown, edited)).toEqual(sent);
  });

  it("sends the form as it holds it for a record no reader made", () => {
    expect(asSentWhereUnread({ id: "r1", name: null }, shown, shown)).toEqual(shown);
  });
});
