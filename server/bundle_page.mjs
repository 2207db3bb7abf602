// Bundles the page's online play (host/web/online.js, with the framework's
// client and the dice check) into one script for the page, with its gzip'd
// copy beside it:
//   node server/bundle_page.mjs OUT_FILE
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";

const here = path.dirname(fileURLToPath(import.meta.url));
const out = process.argv[2];
if (!out) {
  console.error("bundle_page: give the file to write");
  process.exit(2);
}
await build({
  entryPoints: [path.join(here, "..", "host", "web", "online.js")],
  bundle: true,
  format: "iife",
  platform: "browser",
  target: ["es2020"],
  minify: true,
  nodePaths: [path.join(here, "node_modules")],
  outfile: out,
  logLevel: "warning",
});
// The page's server sends a file's gzip'd copy where one lies beside it.
fs.writeFileSync(`${out}.gz`, zlib.gzipSync(fs.readFileSync(out), { level: 9 }));
