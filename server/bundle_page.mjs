// Bundles the page's online play (host/web/online.js, with the framework's
// client and the dice check) into one script for the page:
//   node server/bundle_page.mjs OUT_FILE
import path from "node:path";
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
