// The same extraction as the link import, done with htmlparser2, for
// comparison: the values of the 17 default tag and attribute pairs (META URL
// from the URL= part of a meta tag's content), each joined to BASE the way the
// import joins a relative value, printed one "tag<TAB>url" line each.
//
// usage: node htmlparser2_extract.mjs FILE [BASE]
//
// Bytes are read and written as Latin-1, one character per byte, so every
// byte goes through unchanged, as in the import.
import { readFileSync, writeSync } from "node:fs";
import { Parser } from "htmlparser2";

const PAIRS = {
  a: ["href"], area: ["href"], bgsound: ["src"], body: ["background"],
  embed: ["src"], form: ["target"], frame: ["src"], iframe: ["src"],
  img: ["src"], input: ["src"], isindex: ["action"], link: ["href"],
  object: ["classid", "codebase", "data", "name", "usemap"], script: ["src"],
  td: ["background"], th: ["background"],
};

function resolve(base, value) {
  const slash = value.indexOf("/");
  if ((slash < 0 ? value : value.slice(0, slash + 1)).includes("://")) return value;
  if (value.startsWith("/")) return base.slice(0, base.indexOf("/", base.indexOf("://") + 3)) + value;
  return base + value;
}

const [file, base = "http://www.example.org/docs/"] = process.argv.slice(2);
if (!file) {
  process.stderr.write("usage: node htmlparser2_extract.mjs FILE [BASE]\n");
  process.exit(2);
}
const chunks = [];
let pending = 0;
function out(tag, url) {
  chunks.push(tag + "\t" + url + "\n");
  if (++pending >= 4096) flush();
}
function flush() {
  if (chunks.length === 0) return;
  const buf = Buffer.from(chunks.join(""), "latin1");
  for (let off = 0; off < buf.length; ) off += writeSync(1, buf, off);
  chunks.length = 0;
  pending = 0;
}

const parser = new Parser(
  {
    onopentag(name, attribs) {
      if (name === "meta") {
        const content = attribs.content || "";
        const at = content.toLowerCase().indexOf("url=");
        if (at >= 0) out("META URL", resolve(base, content.slice(at + 4).trim()));
        return;
      }
      const attrs = PAIRS[name];
      if (!attrs) return;
      for (const attr of attrs) {
        const v = attribs[attr];
        if (v) out(name.toUpperCase() + " " + attr.toUpperCase(), resolve(base, v));
      }
    },
  },
  { decodeEntities: true, lowerCaseTags: true, lowerCaseAttributeNames: true },
);
parser.write(readFileSync(file, "latin1"));
parser.end();
flush();
