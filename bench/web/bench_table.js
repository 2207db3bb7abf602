// What the page's benchmarks (first_visit_bench.js, web_bench.js) share:
// the statistics of their runs and how their table is written out.
'use strict';

const fs = require('fs');

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const n = s.length;
  return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}
const f1 = (x) => x.toFixed(1);
const f2 = (x) => x.toFixed(2);
const f3 = (x) => x.toFixed(3);
function range(values, f) {
  return `${f(Math.min(...values))}-${f(Math.max(...values))}`;
}

// The rows (what, ours, baseline, ratio, goal, met) as bench/README.md's table,
// on stdout; with the runs' figures and the rows as JSON in jsonOut when
// named.
function printRows(rows, jsonOut, figures) {
  if (jsonOut) fs.writeFileSync(jsonOut, JSON.stringify({...figures, rows}, null, 1));
  console.log('| measurement | Crossrace | baseline | ratio | goal | met? |');
  console.log('|---|---|---|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}

module.exports = {median, f1, f2, f3, range, printRows};
