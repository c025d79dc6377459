// HyperFormula's side of bench/recalc: builds the sheet that bench_recalc.exe wrote (one row a
// line, cells separated by tabs, a formula starting with "=") in this process, and times
//   build   HyperFormula.buildFromArray of the whole sheet: every formula parsed, the
//           dependency graph built and every formula evaluated;
//   change  setCellContents of A1 and the recalculation it triggers (A1 alternates between 2
//           and 1, ending on 1, the value the sheet was written with).
// It prints its version ("version 3.5.0"), one line of seconds for each measure ("build 0.81
// 0.79 0.80"), then "row" and the values of the last row's cells from column B on, to 17
// digits, for the caller to compare with its own.
// Collecting garbage before each timed run keeps one run's garbage out of the next one's time.
//
// usage: node --expose-gc recalc_hyperformula.js SHEET.TXT BUILD-RUNS CHANGE-RUNS
// The package is found through NODE_PATH (recalc_peers.sh installs it outside the tree).
'use strict';
const fs = require('fs');
const { HyperFormula } = require('hyperformula');

const [sheetPath, buildRuns, changeRuns] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
// Rounding only changes what getCellValue shows; off, the compared values are the computed doubles.
const config = { licenseKey: 'gpl-v3', smartRounding: false };

function readSheet(path) {
  return fs.readFileSync(path, 'utf8').split('\n').filter((line) => line.length > 0).map((line) =>
    line.split('\t').map((cell) => (cell.startsWith('=') ? cell : Number(cell))));
}

function seconds(run) {
  global.gc();
  const start = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - start) / 1e9;
}

const rows = readSheet(sheetPath);
const buildTimes = [];
let book = null;
for (let run = 0; run < buildRuns; ++run) {
  if (book) book.destroy();
  book = null;
  buildTimes.push(seconds(() => { book = HyperFormula.buildFromArray(rows, config); }));
}
const a1 = { sheet: 0, row: 0, col: 0 };
const changeTimes = [];
for (let run = 0; run < changeRuns; ++run) {
  const value = run % 2 === 0 ? 2 : 1;
  changeTimes.push(seconds(() => book.setCellContents(a1, value)));
}
if (changeRuns % 2 !== 0) book.setCellContents(a1, 1); // an odd count ends on 2: back to the sheet's 1
const last = rows.length - 1;
const results = [];
for (let col = 1; col < rows[last].length; ++col) {
  const value = book.getCellValue({ sheet: 0, row: last, col });
  results.push(typeof value === 'number' ? value.toPrecision(17) : JSON.stringify(value));
}
console.log('version ' + HyperFormula.version);
console.log('build ' + buildTimes.join(' '));
console.log('change ' + changeTimes.join(' '));
console.log('row ' + results.join(' '));
