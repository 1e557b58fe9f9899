// The workbench (index.html) in headless Chromium, each case in a desktop's
// window and in a phone's with touch: what it shows against what the
// terminal build writes for the same request, its exports byte for byte
// against the terminal build's, its links, its safety and its manners.
//   node workbench_test.js PAGE_DIR TALIX [CASE...]
"use strict";

const assert = require("node:assert/strict");
const {spawnSync} = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const harness = require("./page_harness.js");

const [pageDir, talixArgument, ...only] = process.argv.slice(2);
const talix = path.resolve(talixArgument);

const Windows = {
  desktop: {width: 1280, height: 800},
  phone: {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
};

// ---- The terminal build ----------------------------------------------------

// talix with `args`, the field's text as the file "expressions" that -f
// names: its exit status and standard output and error.
function terminal(args, expressions = "") {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-workbench-"));
  try {
    fs.writeFileSync(path.join(dir, "expressions"), expressions);
    const run = spawnSync(talix, args, {cwd: dir, env: {...process.env, LANG: "C.UTF-8"}, maxBuffer: 1 << 28});
    return {status: run.status, out: run.stdout, err: run.stderr.toString("utf8")};
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// The rows of talix's CSV table, header first, each a list of cells.
const csvRows = bytes => bytes.toString("utf8").trimEnd().split("\n").map(line => line.split(","));

// ---- The page ----------------------------------------------------------------

async function open(browser, url, window, hash = "") {
  const page = await browser.newPage();
  const problems = [];
  page.on("pageerror", error => problems.push(String(error)));
  page.on("request", request => {
    if (!/^(blob:|data:)/.test(request.url()) && !request.url().startsWith(url)) problems.push(`asked ${request.url()}`);
  });
  await page.setViewport(window);
  await page.goto(url + "index.html" + hash);
  await page.waitForFunction(() => document.body.classList.contains("ready"), {timeout: 10000});
  page.problems = problems;
  return page;
}

// Waits until the page has worked what was typed last.
async function settled(page) {
  // The table follows the last key; the forms and maps follow the table.
  await page.waitForFunction(() => workbench.timings.shown >= workbench.timings.input &&
                                   workbench.timings.complete >= workbench.timings.shown, {timeout: 20000});
}

// Types into the field as a user would (or taps, on a phone), replacing what
// it holds.
async function typeExpressions(page, text) {
  await page.click("#expressions", {clickCount: 3});
  await page.evaluate(() => { document.getElementById("expressions").select(); });
  await page.keyboard.press("Backspace");
  for (const [i, line] of text.split("\n").entries()) {
    if (i > 0) await page.keyboard.press("Enter");
    await page.keyboard.type(line);
  }
  await settled(page);
}

// The table as shown: the header's cells, then each row's cells after its number.
const shownTable = page => page.$$eval("#table tr", rows => rows.map(row => [...row.cells].map(c => c.textContent)));

const shownText = (page, selector) => page.$eval(selector, e => e.innerText.trim());

// ---- The cases -------------------------------------------------------------------

const Cases = {
  // A link fills the fields and shows the table with its steps and don't-cares as talix writes them.
  async LinkShowsTheTableAsTalixWritesIt(page, url, browser, window) {
    const expressions = "(a+b)'\na'b'?";
    page = await open(browser, url, window,
                      "#e=" + encodeURIComponent(expressions) + "&d=" + encodeURIComponent("ab") + "&steps=1");
    assert.equal(await page.$eval("#expressions", e => e.value), expressions);
    assert.equal(await page.$eval("#dont-care", e => e.value), "ab");
    assert.equal(await page.$eval("#steps", e => e.checked), true);
    const csv = csvRows(terminal(["--format=csv", "--steps", "--rows=all", "--dont-care", "ab", "-f", "expressions"],
                                 expressions).out);
    const table = await shownTable(page);
    assert.deepEqual(table[0], ["row", ...csv[0]]);
    // A false assertion's view is every row, its first false one picked out.
    assert.deepEqual(table.slice(1).map(r => r.slice(1)), csv.slice(1));
    assert.equal(await shownText(page, "#table tr.picked th"), "1 (first false)");
    assert.deepEqual(await page.$$eval("#table th[scope=col]", cells => cells.length), csv[0].length + 1);
    assert.deepEqual(await page.$$eval("#table tbody th[scope=row]", cells => cells.length), csv.length - 1);
    assert.match(await shownText(page, "#verdicts"), /a'b'\? is false: first false at row 1 \(a=0, b=1\)/);
    assert.match(await shownText(page, "#verdicts"), /\(a\+b\)' and a'b'\? are equivalent/);
    return page;
  },

  // Typing changes the results at once, and the address follows the field.
  async TypingUpdatesTheResultsAndTheAddress(page) {
    await typeExpressions(page, "a@b\nb@a");
    const table = await shownTable(page);
    assert.deepEqual(table.map(r => r.slice(1)), csvRows(terminal(["--format=csv", "-e", "a@b", "-e", "b@a"]).out));
    assert.match(await shownText(page, "#verdicts"), /a@b and b@a are equivalent/);
    assert.equal(await page.evaluate(() => location.hash), "#e=" + encodeURIComponent("a@b\nb@a"));
    await page.select("#rows", "true");
    await settled(page);
    assert.equal(await page.evaluate(() => location.hash), "#e=" + encodeURIComponent("a@b\nb@a") + "&rows=true");
    assert.deepEqual((await shownTable(page)).slice(1).map(r => r.slice(1)),
                     csvRows(terminal(["--format=csv", "--rows=true", "-e", "a@b", "-e", "b@a"]).out).slice(1));
  },

  // Only the false rows: the rows talix gives for --rows=false, without
  // those where the value does not matter.
  async OnlyTheFalseRows(page) {
    const line = "a+b+c'd=e?";
    await typeExpressions(page, line);
    await page.type("#dont-care", "a'b'e'");
    await page.click("#false-only");
    await settled(page);
    const rows = (await shownTable(page)).slice(1);
    const csv = csvRows(terminal(["--format=csv", "--rows=false", "--dont-care", "a'b'e'", "-e", line]).out).slice(1);
    assert.ok(rows.length > 0);
    assert.deepEqual(rows.map(r => r.slice(1)), csv);
    assert.deepEqual(rows.map(r => Number(r[0].split(" ")[0])),
                     csv.map(cells => parseInt(cells.slice(0, 5).join(""), 2)));
  },

  // 26 variables, their two false rows near the very end: the search goes on
  // in turns of the page, and finds talix's rows.
  async FalseRowsFarApart(page) {
    const line = "a'+b'+c'+d'+e'+f'+g'+h'+i'+j'+k'+l'+m'+n'+o'+p'+q'+r'+s'+t'+u'+v'+w'+x'+y+0z";
    const csv = csvRows(terminal(["--format=csv", "--rows=false", "-e", line]).out).slice(1);
    assert.equal(csv.length, 2);
    await typeExpressions(page, line);
    await page.click("#false-only");
    await settled(page);
    await page.waitForFunction(n => document.querySelectorAll("#table tbody tr").length === n, {timeout: 60000}, csv.length);
    assert.deepEqual((await shownTable(page)).slice(1).map(r => r.slice(1)), csv);
  },

  // A large table in windows of rows: a later window is talix's rows there.
  async LargeTableInWindows(page) {
    const line = "abcdefg@hijklmn";  // 14 letters, 16384 rows
    await typeExpressions(page, line);
    assert.match(await shownText(page, "#shown-rows"), /^rows 0 to 127 of 16384$/);
    await page.$eval("#go-to", input => { input.value = "5000"; input.dispatchEvent(new Event("change")); });
    const table = await shownTable(page);
    const csv = csvRows(terminal(["--format=csv", "-e", line]).out);
    assert.deepEqual(table.slice(1).map(r => r.slice(1)), csv.slice(1 + 4992, 1 + 4992 + 128));
    await page.click("#later");
    assert.deepEqual((await shownTable(page))[1].slice(1), csv[1 + 5120]);
  },

  // 26 variables: the verdict and the first false row at once, its window shown.
  async TwentySixVariables(page) {
    const line = "a+b'+cdefghijklmnopqrstuvwxyz?";  // first false at a=0, b=1, the rest 0
    await typeExpressions(page, line);
    const json = JSON.parse(terminal(["--format=json", "-e", line]).out);
    const example = json.expressions[0].counterexample;
    const row = json.variables.reduce((n, v) => n * 2 + example[v], 0);
    assert.match(await shownText(page, "#verdicts"), new RegExp(`is false: first false at row ${row} `));
    assert.equal(await shownText(page, "#table tr.picked th"), `${row} (first false)`);
    assert.deepEqual((await page.$eval("#table tr.picked", r => [...r.cells].map(c => c.textContent))).slice(1),
                     json.rows[0].map(String));
    assert.match(await shownText(page, "#shown-rows"), / of 67108864$/);
  },

  // An error under the field, its column marked, in the engine's words.
  async ErrorUnderTheField(page) {
    for (const [expressions, number, line] of [["a+b\n# a comment\na+(b", 3, "a+(b"], ["ab+", 1, "ab+"], ["a\u00e9", 1, "a\u00e9"]]) {
      await typeExpressions(page, expressions);
      // talix's report: the "S : " line, the caret under the column, the message.
      const report = terminal(["--format=csv", "-f", "expressions"], expressions).err.split("\n");
      const at = report.indexOf("S : " + line);
      const column = report[at + 1].indexOf("^") - 4;
      assert.equal(await shownText(page, "#error"), `Line ${number}: ${line} ${report[at + 2].trim()}`.replace(/ +/g, " "));
      assert.equal(await page.$eval("#error mark", m => m.textContent), line[column] ?? " ");
      assert.equal(await page.$eval("#error mark", m => m.title), `column ${column + 1}`);
      assert.equal(await page.$eval("#expressions", e => e.getAttribute("aria-invalid")), "true");
    }
    await typeExpressions(page, "ab");
    assert.equal(await shownText(page, "#error"), "");
    assert.equal(await page.$eval("#expressions", e => e.getAttribute("aria-invalid")), "false");
  },

  // The forms and their ties as talix finds them; a map as talix draws it.
  async FormsAndMaps(page) {
    const line = "a'b+b'c+ac'";
    await typeExpressions(page, line);
    const forms = JSON.parse(terminal(["--format=json", "--minimal", "--all-minimal", "-e", line]).out).forms;
    const shown = await page.$$eval("#forms .form", fs => fs.map(f => [...f.querySelectorAll("code")].map(c => c.textContent)));
    const sums = forms.filter(f => f.kind === "sum of products").map(f => f.form);
    assert.deepEqual(shown[0], [line, sums[0], ...sums]);
    assert.deepEqual(shown[1], [line, forms.find(f => f.kind === "product of sums").form]);
    assert.match(await shownText(page, "#forms"), /1 of 2 minimal/);
    const svg = await page.$eval("#maps img", async img => (await fetch(img.src)).text());
    assert.equal(svg, terminal(["--kmap", "--format=svg", "-e", line]).out.toString("utf8"));
  },

  // Every export, downloaded and copied, is what talix writes for the request.
  async ExportsAreTalixsBytes(page, url, browser, window, downloads) {
    const expressions = "A<b\na'+b\n(ab)'=a'b'?";
    await typeExpressions(page, expressions);
    await page.click("#steps");
    await page.type("#dont-care", "ab'");
    await settled(page);
    const common = ["--dont-care", "ab'"];
    const kinds = {
      table: format => ["--format=" + format, "--steps", ...common, "-f", "expressions"],
      minimal: format => ["--format=" + format, "--minimal", "--all-minimal", ...common, "-f", "expressions"],
      kmap: format => format === "svg" ? ["--kmap", "--format=svg", ...common, "-e", "a<b"]
                                       : ["--kmap", "--format=" + format, ...common, "-f", "expressions"],
    };
    const names = {csv: "CSV", markdown: "Markdown", latex: "LaTeX", json: "JSON", svg: "SVG"};
    // Each kind in a page of its own, opened from the address the first one
    // shows (Chromium holds back a page's downloads after ten or so).
    const link = await page.evaluate(() => location.hash);
    for (const [kind, args] of Object.entries(kinds)) {
      await page.close();
      page = await open(browser, url, window, link);
      await page.select("#export-kind", kind);
      for (const [format, name] of Object.entries(names)) {
        const expected = terminal(args(format), expressions);
        if (expected.out.length === 0) continue;  // refused: no SVG of a table, of the forms
        downloads.reset();
        await page.click(`button[aria-label="Download the ${name}"]`);
        const suffix = {csv: "csv", markdown: "md", latex: "tex", json: "json", svg: "svg"}[format];
        const bytes = await downloads.bytesOf("talix." + suffix).catch(async e => {
          throw new Error(`${kind} as ${name}: ${e.message}; the page says "${await shownText(page, "#export-said")}"`);
        });
        assert.deepEqual(bytes, expected.out, `${kind} as ${name}, downloaded`);
        await page.click(`button[aria-label="Copy the ${name}"]`);
        await page.waitForFunction(want => document.getElementById("export-said").textContent === want, {}, `${name} copied.`);
        assert.equal(await page.evaluate(() => navigator.clipboard.readText()), expected.out.toString("utf8"),
                     `${kind} as ${name}, copied`);
      }
    }
    return page;
  },

  // A link's text is text: no element, no script, no address followed.
  async LinkWithMarkupStaysText(page, url, browser, window) {
    const attack = `<img src=x onerror="window.attacked=1">\n<script>window.attacked=2</script>`;
    page = await open(browser, url, window, "#e=" + encodeURIComponent(attack) + "&d=" + encodeURIComponent("<b>x</b>"));
    await settled(page);
    assert.equal(await page.$eval("#expressions", e => e.value), attack);
    assert.equal(await page.$eval("#dont-care", e => e.value), "<b>x</b>");
    const refusal = terminal(["--dont-care", "<b>x</b>", "-f", "expressions"], attack).err;
    assert.equal(await shownText(page, "#error"), refusal.trim().replace(/^talix: /, ""));
    await page.evaluate(() => { location.hash = "#e=" + encodeURIComponent(document.getElementById("expressions").value); });
    await page.waitForFunction(() => document.getElementById("dont-care").value === "");
    await settled(page);
    assert.match(await shownText(page, "#error"), /^Line 1: <img src=x onerror="window\.attacked=1"> /);
    assert.equal(await page.evaluate(() => window.attacked), undefined);
    assert.equal(await page.$$eval("img:not(#maps img), script:not([src]), b", found => found.length), 0);
    return page;
  },

  // A phone's way in: the operator buttons tapped, a paste, and nothing to scroll sideways.
  async OperatorButtonsPasteAndWidth(page) {
    await typeExpressions(page, "a");
    for (const label of ["not", "or", "open parenthesis"]) await page.tap(`#operators button[aria-label="${label}"]`);
    await page.keyboard.type("b");
    await page.tap(`#operators button[aria-label="close parenthesis"]`);
    await page.tap(`#operators button[aria-label="assert"]`);
    await settled(page);
    assert.equal(await page.$eval("#expressions", e => e.value), "a'+(b)?");
    assert.equal(await page.evaluate(() => document.activeElement.id), "expressions");
    await page.keyboard.press("Enter");
    await page.evaluate(() => navigator.clipboard.writeText("b@c"));
    await harness.press(page, "Control+V");
    await settled(page);
    assert.equal(await page.$eval("#expressions", e => e.value), "a'+(b)?\nb@c");
    assert.match(await shownText(page, "#verdicts"), /a'\+\(b\)\? is false/);
    await typeExpressions(page, "abcdefghij+klmnopqrstu+vwxyz");
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth),
              "the page scrolls sideways");
    assert.ok(await page.$eval("#table-box", box => box.scrollWidth > box.clientWidth || innerWidth > 1000),
              "the table scrolls in its box");
  },

  // The keyboard alone reaches every control in order, and works them.
  async KeyboardAlone(page) {
    await page.focus("#expressions");
    const reached = [];
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press("Tab");
      reached.push(await page.evaluate(() => document.activeElement.id || document.activeElement.getAttribute("aria-label")));
    }
    for (const control of ["not", "dont-care", "steps", "rows", "false-only", "table-box", "export-kind", "Download the CSV"])
      assert.ok(reached.includes(control), `${control} is not reached by Tab: ${reached}`);
    assert.ok(reached.indexOf("not") < reached.indexOf("dont-care") && reached.indexOf("dont-care") < reached.indexOf("table-box"));
    await page.focus("#steps");
    await page.keyboard.press("Space");
    await settled(page);
    assert.match(await page.evaluate(() => location.hash), /&steps=1$/);
  },

  // The live region says the verdict once, after the typing.
  async VerdictSaidOnce(page) {
    await page.evaluate(() => {
      window.said = [];
      new MutationObserver(records => records.forEach(r => r.addedNodes.forEach(n => window.said.push(n.textContent))))
          .observe(document.getElementById("spoken"), {childList: true});
    });
    await typeExpressions(page, "");
    await page.type("#expressions", "a+a'?", {delay: 20});
    await settled(page);
    await page.waitForFunction(() => window.said.length > 0 && !workbench.announcing(), {timeout: 5000});
    assert.deepEqual(await page.evaluate(() => window.said), ["a+a'? is true"]);
  },

  // Both schemes: every text at least 4.5:1 against what is behind it.
  async ContrastInBothSchemes(page) {
    await typeExpressions(page, "a'b?\nab\na+(");
    for (const scheme of ["light", "dark"]) {
      await page.emulateMediaFeatures([{name: "prefers-color-scheme", value: scheme}]);
      const poor = await page.evaluate(() => {
        const rgb = text => text.match(/[\d.]+/g).map(Number);
        const luminance = ([r, g, b]) => [r, g, b].map(c => c / 255).map(c => c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4)
                                                  .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
        const behind = element => {
          for (let e = element; e; e = e.parentElement) {
            const colour = rgb(getComputedStyle(e).backgroundColor);
            if (colour.length < 4 || colour[3] > 0) return colour;
          }
          return rgb(getComputedStyle(document.documentElement).backgroundColor);
        };
        const poor = [];
        for (const e of document.querySelectorAll("body *")) {
          if (![...e.childNodes].some(n => n.nodeType === 3 && n.textContent.trim() !== "") || e.closest("figure")) continue;
          if (e.getClientRects().length === 0) continue;
          const [a, b] = [luminance(rgb(getComputedStyle(e).color)), luminance(behind(e))];
          const ratio = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
          if (ratio < 4.5) poor.push(`${e.tagName}.${e.className} "${e.textContent.slice(0, 20)}" ${ratio.toFixed(2)}`);
        }
        return poor;
      });
      assert.deepEqual(poor, [], `${scheme}: texts under 4.5:1`);
    }
  },
};

harness.withBrowser(pageDir, async (browser, url) => {
  await browser.defaultBrowserContext().overridePermissions(new URL(url).origin,
                                                            ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
  const downloadDir = fs.mkdtempSync(path.join(os.tmpdir(), "talix-workbench-downloads-"));
  const downloads = await harness.collectDownloads(browser, downloadDir);
  const names = only.length > 0 ? only : Object.keys(Cases);
  let failed = 0, runs = 0;
  try {
    for (const [windowName, window] of Object.entries(Windows))
      for (const name of names) {
        ++runs;
        let page = null;
        try {
          page = await open(browser, url, window);
          const other = await Cases[name](page, url, browser, window, downloads);
          for (const p of [page, other]) if (p) assert.deepEqual(p.problems, [], "errors or other origins in the page");
          if (other && other !== page) await other.close();
          console.log(`ok    ${name} (${windowName})`);
        } catch (e) {
          ++failed;
          console.log(`FAIL  ${name} (${windowName})\n${e.stack}`);
        } finally {
          if (page && !page.isClosed()) await page.close();
        }
      }
  } finally {
    fs.rmSync(downloadDir, {recursive: true, force: true});
  }
  console.log(`${runs - failed} of ${runs} runs passed`);
  if (failed > 0) process.exitCode = 1;
});
