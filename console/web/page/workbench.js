// The workbench (index.html): the expressions of a text field worked as
// `talix -f` works a file, by the core's own documents (the calls of
// console/web/workbench.cpp), and rendered as HTML as the user types; its
// exports are the documents talix writes for the same request. Nothing
// typed, pasted or linked is ever put into the page as markup or followed
// as an address: it goes in as text, and the map's SVG as a picture.
"use strict";

const workbench = (() => {
  const $ = id => document.getElementById(id);
  const field = $("expressions"), dontCare = $("dont-care"), steps = $("steps"), rowsChoice = $("rows");
  const falseOnly = $("false-only");
  const FileName = "expressions";  // the field, as the file `-f` reads
  const WindowRows = 128;          // rows shown at a time
  const FormsUpTo = 16;            // letters: the forms beyond would hold up the page
  const MapsUpTo = 6;              // letters of a map
  const ExportRowsUpTo = 1 << 20;  // a larger table's export is talix's work
  const SearchMs = 12;             // a turn's search for false (or true) rows
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  let core = null;

  // ---- The core ---------------------------------------------------------------

  // Calls `talix ARGUMENTS` in the page, the strings packed for the core.
  function callWith(name, args, ...more) {
    const bytes = args.map(a => encoder.encode(a + "\0"));
    const size = bytes.reduce((sum, b) => sum + b.length, 0);
    const packed = core._malloc(Math.max(1, size));
    let at = packed;
    for (const b of bytes) core.HEAPU8.set(b, at), at += b.length;
    try {
      return core["_" + name](packed, args.length, ...more);
    } finally {
      core._free(packed);
    }
  }

  const text = (pointer, size) => decoder.decode(core.HEAPU8.subarray(pointer, pointer + size));
  const output = () => text(core._talix_output(), core._talix_output_size());
  const errors = () => text(core._talix_errors(), core._talix_errors_size());

  // The documents of `talix ARGUMENTS`: its exit status, standard output
  // and standard error, byte for byte.
  function documents(args) {
    const status = callWith("talix_documents", args);
    return {status, out: output(), err: errors()};
  }

  // ---- The request --------------------------------------------------------------

  function request() {
    return {expressions: field.value, dontCare: dontCare.value.trim(), steps: steps.checked, rows: rowsChoice.value};
  }

  // The options of a request, as talix takes them; `table` adds those of a table.
  function options(r, table) {
    const args = [];
    if (table && r.steps) args.push("--steps");
    if (table && r.rows) args.push("--rows=" + r.rows);
    if (r.dontCare) args.push("--dont-care", r.dontCare);
    return args;
  }

  // The lines that -f works: neither blank nor a comment.
  const workedLines = r => r.expressions.split("\n").map(l => l.replace(/\r$/, ""))
                                .filter(l => l.trim() !== "" && !l.trim().startsWith("#"));

  // ---- The address ----------------------------------------------------------------

  function linkOf(r) {
    let hash = "#e=" + encodeURIComponent(r.expressions);
    if (r.dontCare) hash += "&d=" + encodeURIComponent(r.dontCare);
    if (r.steps) hash += "&steps=1";
    if (r.rows) hash += "&rows=" + encodeURIComponent(r.rows);
    return hash;
  }

  function decoded(value) {
    try {
      return decodeURIComponent(value);
    } catch (e) {
      return value;
    }
  }

  // Fills the fields from an address's #e=…&d=…&steps=1&rows=…; false when it has no e=.
  function openLink(hash) {
    const values = new Map();
    for (const part of hash.replace(/^#/, "").split("&")) {
      const equals = part.indexOf("=");
      if (equals > 0) values.set(part.slice(0, equals), decoded(part.slice(equals + 1)));
    }
    if (!values.has("e")) return false;
    field.value = values.get("e");
    dontCare.value = values.get("d") ?? "";
    steps.checked = values.get("steps") === "1";
    const rows = values.get("rows") ?? "";
    rowsChoice.value = [...rowsChoice.options].some(o => o.value === rows) ? rows : "";
    return true;
  }

  // ---- Building the page's parts ------------------------------------------------------

  function element(tag, content = "", className = "") {
    const made = document.createElement(tag);
    if (content !== "") made.textContent = content;
    if (className !== "") made.className = className;
    return made;
  }

  // ---- Errors --------------------------------------------------------------------------

  // Standard error's reports: "talix: FILE:LINE:" above a line's "S : ",
  // caret and message; any other line a message of its own.
  function showErrors(err) {
    const shown = $("error");
    shown.replaceChildren();
    const lines = err.split("\n");
    for (let i = 0; i < lines.length; ++i) {
      const place = /^talix: [^:]*:(\d+):$/.exec(lines[i]);
      if (place !== null && lines[i + 1]?.startsWith("S : ") && lines[i + 3] !== undefined) {
        shown.append(lineError(Number(place[1]), lines[i + 1].slice(4), lines[i + 2].indexOf("^") - 4, lines[i + 3]));
        i += 3;
      } else if (lines[i] !== "") {
        shown.append(element("p", lines[i].replace(/^talix: /, ""), "message"));
      }
    }
    field.setAttribute("aria-invalid", String(shown.childElementCount > 0));
  }

  // The line as the engine read it, its character at `column` marked.
  function lineError(number, line, column, message) {
    const report = element("p", "", "line-error");
    const code = element("code");
    const at = Math.max(0, column);
    const marked = element("mark", line[at] ?? " ");
    marked.title = `column ${at + 1}`;
    code.append(line.slice(0, at), marked, line.slice(at + 1));
    report.append(`Line ${number}: `, code, " ", element("span", message.trim(), "message"));
    return report;
  }

  // ---- Verdicts and equivalences ------------------------------------------------------

  // The row number of an assignment, the last letter fastest.
  const rowOf = (letters, assignment) => letters.reduce((row, letter) => row * 2 + assignment[letter], 0);

  function showVerdicts(table) {
    const shown = $("verdicts");
    shown.replaceChildren();
    const said = [];
    for (const e of table?.expressions ?? []) {
      if (e.verdict !== "true" && e.verdict !== "false") continue;
      const p = element("p", "", "verdict " + e.verdict);
      p.append(element("code", e.text), ` is ${e.verdict}`);
      let sentence = `${e.text} is ${e.verdict}`;
      if (e.counterexample) {
        const row = rowOf(table.variables, e.counterexample);
        const where = table.variables.map(v => `${v}=${e.counterexample[v]}`).join(", ");
        p.append(`: first false at row ${row} (${where})`);
        sentence += `: first false at row ${row} (${where})`;
      }
      shown.append(p);
      said.push(sentence);
    }
    const named = index => table.columns[index].text;
    for (const group of table?.equivalent ?? []) {
      const names = group.map(named);
      const p = element("p", "", "equivalence");
      names.forEach((name, i) => p.append(i === 0 ? "" : i + 1 < names.length ? ", " : " and ", element("code", name)));
      p.append(" are equivalent");
      shown.append(p);
      said.push(`${names.slice(0, -1).join(", ")} and ${names[names.length - 1]} are equivalent`);
    }
    if (table && table.expressions.length > 1 && (table.equivalent ?? []).length === 0)
      shown.append(element("p", "No two of them are equivalent.", "equivalence"));
    announce(said.join(". "));
  }

  // The live region says a verdict once: when it changes, and after the
  // typing has paused, so that each key does not say it again.
  let lastSaid = "", sayLater = null;
  function announce(sentence) {
    clearTimeout(sayLater);
    sayLater = setTimeout(() => {
      sayLater = null;
      if (sentence === lastSaid) return;
      lastSaid = sentence;
      $("spoken").textContent = sentence;
    }, 400);
  }
  const announcing = () => sayLater !== null;

  // ---- The table --------------------------------------------------------------------------

  // The table in view: its window's first row, or with `chosen` (0 or 1)
  // the rows found so far where the last column is so, and how far the
  // search (numbered by `search`) has looked.
  const view = {table: null, letters: 0, rowCount: 0, first: 0, picked: -1, chosen: null, found: [], searchedTo: 0,
                search: 0};

  // The header cells: a row number, each letter, each column by its expression.
  function header(table) {
    const head = element("thead"), row = element("tr");
    const cell = (text, className) => {
      const th = element("th", text, className);
      th.scope = "col";
      row.append(th);
    };
    cell("row");
    for (const letter of table.variables) cell(letter, "letter");
    for (const column of table.columns) cell(column.text, column.step ? "step" : "result");
    head.append(row);
    return head;
  }

  // Sets a node's text, and touches the page only where it changes: typing
  // redraws a window of rows that mostly stays as it was.
  function setText(node, text) {
    if (node.textContent !== text) node.textContent = text;
  }

  // Row `tr` made to show row `number` with `cells`; `classes` is each cell's class.
  function fillRow(tr, number, cells, classes) {
    while (tr.cells.length > cells.length + 1) tr.lastChild.remove();
    if (tr.cells.length === 0) {
      const th = element("th");
      th.scope = "row";
      tr.append(th);
    }
    while (tr.cells.length < cells.length + 1) tr.append(element("td"));
    const picked = number === view.picked;
    setText(tr.cells[0], picked ? `${number} (first false)` : String(number));
    if (tr.className !== (picked ? "picked" : "")) tr.className = picked ? "picked" : "";
    for (let i = 0; i < cells.length; ++i) {
      const td = tr.cells[i + 1];
      setText(td, cells[i]);
      if (td.className !== classes[i]) td.className = classes[i];
      if (cells[i] === "-") td.title = "does not matter";
      else if (td.title) td.removeAttribute("title");
    }
  }

  let shownHead = null, shownBody = null;
  function showRows(rows) {
    const headText = JSON.stringify([view.table.variables, view.table.columns]);
    if (shownHead !== headText) {
      shownHead = headText;
      shownBody = element("tbody");
      $("table").replaceChildren(header(view.table), shownBody);
    }
    const classes = [...view.table.variables.map(() => ""), ...view.table.columns.map(c => c.step ? "step" : "result")];
    const trs = shownBody.rows;
    while (trs.length > rows.length) shownBody.lastChild.remove();
    rows.forEach(([number, cells], i) => {
      if (i >= trs.length) shownBody.append(element("tr"));
      fillRow(trs[i], number, cells, classes);
    });
  }

  // The rows to show: every row from `first`, or those of the last column's
  // chosen value (false or true) found so far.
  function shownRows() {
    if (view.chosen === null) {
      core._talix_rows(view.first, WindowRows);
      return output().split("\n").slice(0, -1).map((cells, i) => [view.first + i, cells]);
    }
    const wanted = view.first + WindowRows, until = performance.now() + SearchMs;
    while (view.found.length < wanted && view.searchedTo < view.rowCount && performance.now() < until) {
      view.searchedTo = core._talix_chosen_rows(view.searchedTo, wanted - view.found.length, view.chosen);
      for (const line of output().split("\n").slice(0, -1)) {
        const blank = line.indexOf(" ");
        view.found.push([Number(line.slice(0, blank)), line.slice(blank + 1)]);
      }
    }
    // A search of rows that are few and far between goes on in later turns.
    if (view.found.length < wanted && view.searchedTo < view.rowCount) {
      const searching = view.search;
      setTimeout(() => { if (view.search === searching) showWindow(); }, 0);
    }
    return view.found.slice(view.first, wanted);
  }

  function showWindow() {
    const rows = shownRows();
    showRows(rows);
    $("no-rows").hidden = rows.length > 0;
    $("no-rows").textContent = view.chosen === 0 ? "No false row." : "No true row.";
    showPager(rows);
  }

  function showPager(rows) {
    const all = view.chosen === null ? view.rowCount : view.searchedTo >= view.rowCount ? view.found.length : null;
    const paged = view.first > 0 || all === null || all > WindowRows;
    $("pager").hidden = !paged;
    if (!paged) return;
    const last = rows.length > 0 ? rows[rows.length - 1][0] : view.first;
    const of = all === null ? "" : ` of ${all}`;
    $("shown-rows").textContent = rows.length === 0 ? "no rows" :
        view.chosen === null ? `rows ${view.first} to ${last}${of}` :
                               `${view.first + 1} to ${view.first + rows.length}${of} ${view.chosen ? "true" : "false"} rows`;
    $("earlier").disabled = view.first === 0;
    $("later").disabled = all !== null && view.first + WindowRows >= all;
  }

  // Shows the window holding row `row` (of the whole table).
  function goToRow(row) {
    if (view.chosen !== null) return;
    view.first = Math.max(0, Math.min(view.rowCount - 1, row) - (Math.min(view.rowCount - 1, row) % WindowRows));
    showWindow();
    // The box alone scrolls to the row (the page stays where the user types),
    // after the frame's layout, so that the update does not wait for one of its own.
    requestAnimationFrame(() => {
      const box = $("table-box"), picked = box.querySelector("tr.picked");
      if (picked) box.scrollTop = Math.max(0, picked.offsetTop - box.clientHeight / 2);
    });
  }

  // The rows chosen for the view: --rows false and true, or false alone
  // where asked; otherwise every row, a false assertion's first false one
  // picked out.
  function chosenValue(r) {
    if (falseOnly.checked || r.rows === "false") return 0;
    if (r.rows === "true") return 1;
    return null;
  }

  function showTable(r, table, args) {
    view.table = table;
    view.letters = table ? table.variables.length : 0;
    const opened = table ? callWith("talix_open_table", args) : -1;
    $("table-part").hidden = opened < 0;
    if (opened < 0) return;
    view.rowCount = 2 ** view.letters;
    // The document's one row is the first false one (--rows=first-false).
    const firstFalse = table.rows.length > 0 ? table.rows[0].slice(0, view.letters).reduce((n, v) => n * 2 + v, 0) : -1;
    const last = table.expressions[table.expressions.length - 1];
    view.picked = last.verdict === "false" || r.rows === "first-false" ? firstFalse : -1;
    view.chosen = chosenValue(r);
    view.found = [];
    view.searchedTo = 0;
    view.first = 0;
    ++view.search;
    if (r.rows === "first-false") {
      view.chosen = 0;
      view.searchedTo = view.rowCount;
      if (firstFalse >= 0) {
        core._talix_rows(firstFalse, 1);
        view.found = [[firstFalse, output().slice(0, -1)]];
      }
    }
    if (view.picked >= 0 && view.chosen === null) return goToRow(view.picked);
    showWindow();
  }

  // ---- Forms and maps ------------------------------------------------------------------

  function showForms(r, letters) {
    const shown = $("forms");
    shown.replaceChildren();
    if (letters > FormsUpTo) {
      shown.append(element("p", `The page gives the forms of up to ${FormsUpTo} variables: ` +
                                    `talix --minimal gives them all.`));
      return;
    }
    const {out} = documents(["--format=json", "--minimal", "--all-minimal", ...options(r, false), "-f", FileName]);
    let forms;
    try {
      forms = JSON.parse(out).forms;
    } catch (e) {
      return;
    }
    const groups = new Map();
    for (const f of forms) {
      const key = f.expression + "\n" + f.kind;
      if (!groups.has(key)) groups.set(key, []);
      groups.get(key).push(f);
    }
    for (const group of groups.values()) shown.append(formElement(group));
  }

  function formElement(group) {
    const first = group[0];
    const p = element("div", "", "form");
    p.append(element("code", first.expression), `: ${first.kind} `, element("code", first.form, "minimal"));
    const tied = `${first.tied}${first.tied_at_least ? " or more" : ""}`;
    p.append(` (${first.literals} literals${first.proven ? "" : ", not proven minimal"}` +
             `${first.tied > 1 ? `, 1 of ${tied} minimal` : ""})`);
    if (group.length > 1) {
      const more = element("details"), list = element("ul");
      more.append(element("summary", `every minimal ${first.kind} (${group.length})`));
      for (const f of group) {
        const item = element("li");
        item.append(element("code", f.form));
        list.append(item);
      }
      more.append(list);
      p.append(more);
    }
    return p;
  }

  let mapPictures = [];
  function showMaps(r, table) {
    mapPictures.forEach(url => URL.revokeObjectURL(url));
    mapPictures = [];
    const shown = $("maps");
    shown.replaceChildren();
    for (const e of table?.expressions ?? []) {
      const letters = new Set(e.text.replace(/[^a-z]/g, "")).size;
      if (letters < 1 || letters > MapsUpTo) continue;
      const {status, out} = documents(["--kmap", "--format=svg", ...options(r, false), "-e", e.text]);
      if (status === 2) continue;
      const url = URL.createObjectURL(new Blob([out], {type: "image/svg+xml"}));
      mapPictures.push(url);
      const figure = element("figure"), picture = element("img");
      picture.src = url;
      picture.alt = `The Karnaugh map of ${e.text}, its minimal sum of products' groups marked`;
      figure.append(picture, element("figcaption", e.text));
      shown.append(figure);
    }
    if (shown.childElementCount === 0)
      shown.append(element("p", `A map is drawn for an expression of 1 to ${MapsUpTo} variables.`));
  }

  // ---- The whole update -------------------------------------------------------------------

  // For the tests and benchmarks: when the last input came, when its table
  // and verdicts were shown, and when its forms and maps followed.
  const timings = {input: null, shown: null, complete: null, updates: 0};

  function update() {
    const r = request();
    history.replaceState(null, "", linkOf(r));
    const lines = workedLines(r);
    core.FS.writeFile(FileName, encoder.encode(r.expressions));
    const tableArgs = [...options(r, true), "-f", FileName];
    // The table's head, verdicts and equivalences, and its first false row
    // alone: the rows come a window at a time.
    const {out, err} = lines.length > 0 ? documents(["--format=json", ...options(r, true), "--rows=first-false",
                                                     "-f", FileName])
                                        : {out: "", err: ""};
    let table = null;
    try {
      table = out ? JSON.parse(out) : null;
    } catch (e) {
      table = null;
    }
    if (table && table.columns.length === 0) table = null;
    showErrors(err);
    showVerdicts(table);
    showTable(r, table, tableArgs);
    timings.shown = performance.now();
    ++timings.updates;
    // The forms and maps come a moment later, so that typing never waits for them.
    clearTimeout(laterParts);
    laterParts = setTimeout(() => {
      $("forms-part").hidden = $("maps-part").hidden = table === null;
      if (table !== null) {
        showForms(r, table.variables.length);
        showMaps(r, table);
      }
      timings.complete = performance.now();
    }, 0);
  }
  let laterParts = null;

  let pending = false;
  function updateSoon() {
    timings.input = performance.now();
    if (pending || core === null) return;
    pending = true;
    queueMicrotask(() => {
      pending = false;
      update();
    });
  }

  // ---- Exports ------------------------------------------------------------------------------

  const Formats = [["csv", "CSV"], ["markdown", "Markdown"], ["latex", "LaTeX"], ["json", "JSON"], ["svg", "SVG"]];
  const Suffixes = {csv: "csv", markdown: "md", latex: "tex", json: "json", svg: "svg"};

  // The command line of an export: the request's, in `format`.
  function exportArguments(format) {
    const r = request(), kind = $("export-kind").value;
    if (kind === "table") return ["--format=" + format, ...options(r, true), "-f", FileName];
    if (kind === "minimal") return ["--format=" + format, "--minimal", "--all-minimal", ...options(r, false), "-f", FileName];
    // An SVG holds one map: the first expression's.
    if (format === "svg") return ["--kmap", "--format=svg", ...options(r, false), "-e", workedLines(r)[0] ?? ""];
    return ["--kmap", "--format=" + format, ...options(r, false), "-f", FileName];
  }

  // The document an export gives, or null, after saying why not.
  function exported(format) {
    const said = $("export-said");
    if ($("export-kind").value === "table" && view.rowCount > ExportRowsUpTo) {
      said.textContent = `A table of ${view.rowCount} rows is too large for the page: talix writes it.`;
      return null;
    }
    core.FS.writeFile(FileName, encoder.encode(field.value));
    const {status, out, err} = documents(exportArguments(format));
    if (out === "") {
      said.textContent = err.split("\n")[0].replace(/^talix: /, "") || "Nothing to export.";
      return null;
    }
    said.textContent = status === 2 ? "Exported, without the lines in error." : "";
    return out;
  }

  async function copy(format, name) {
    const written = exported(format);
    if (written === null) return;
    try {
      await navigator.clipboard.writeText(written);
      $("export-said").textContent = `${name} copied.`;
    } catch (e) {
      $("export-said").textContent = `The browser refused the copy of the ${name}.`;
    }
  }

  const downloads = [];
  function download(format) {
    const written = exported(format);
    if (written === null) return;
    const url = URL.createObjectURL(new Blob([encoder.encode(written)], {type: "application/octet-stream"}));
    const link = element("a");
    link.href = url;
    link.download = "talix." + Suffixes[format];
    document.body.append(link);
    link.click();
    link.remove();
    downloads.push(link.download);
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  function exportButtons() {
    const place = $("export-buttons");
    for (const [format, name] of Formats) {
      const row = element("div", "", "export");
      row.append(element("span", name, "format"));
      const copyButton = element("button", "Copy");
      copyButton.type = "button";
      copyButton.setAttribute("aria-label", `Copy the ${name}`);
      copyButton.addEventListener("click", () => copy(format, name));
      const downloadButton = element("button", "Download");
      downloadButton.type = "button";
      downloadButton.setAttribute("aria-label", `Download the ${name}`);
      downloadButton.addEventListener("click", () => download(format));
      row.append(copyButton, downloadButton);
      place.append(row);
    }
  }

  // ---- Wiring --------------------------------------------------------------------------------

  // An operator button types its character at the field's cursor, and
  // leaves the keyboard with the field.
  function typeOperator(button) {
    field.focus();
    field.setRangeText(button.dataset.text, field.selectionStart, field.selectionEnd, "end");
    updateSoon();
  }

  for (const button of $("operators").querySelectorAll("button")) {
    button.addEventListener("pointerdown", event => event.preventDefault());
    button.addEventListener("click", () => typeOperator(button));
  }
  for (const input of [field, dontCare]) input.addEventListener("input", updateSoon);
  for (const input of [steps, rowsChoice, falseOnly]) input.addEventListener("change", updateSoon);
  $("earlier").addEventListener("click", () => { view.first = Math.max(0, view.first - WindowRows); showWindow(); });
  $("later").addEventListener("click", () => { view.first += WindowRows; showWindow(); });
  $("go-to").addEventListener("change", event => goToRow(Number(event.target.value) || 0));
  window.addEventListener("hashchange", () => { if (openLink(location.hash)) updateSoon(); });
  exportButtons();

  const opened = openLink(location.hash);
  if (!opened) field.value = "a'b+ab'+ab\n(ab)'=a'+b'?";
  const started = createTalix({noInitialRun: true, talixPage: {}, print: () => {}, printErr: () => {}});
  started.then(module => {
    core = module;
    update();
    document.body.classList.add("ready");
  });

  // For the tests and benchmarks.
  return {timings, downloads, documents: args => documents(args), ready: () => started, update, announcing};
})();
