// The page over the engine: every row, caption, unit and text of the sheets
// comes from the engine's description; the page only lays them out, keeps
// the input texts and calls the engine for every figure.
"use strict";
(async function () {
  const M = await EcocalcEngine();
  const call = (name, types, args) => M.ccall(name, "string", types, args);
  const desc = JSON.parse(call("eco_describe", [], []));
  const $ = (id) => document.getElementById(id);

  // The decimal separator: the system's as the browser reports it (the
  // number format of the browser's language, which desktop browsers take
  // from the system), until a period file names its own.
  function systemSeparator() {
    try {
      const part = new Intl.NumberFormat(navigator.language || undefined).formatToParts(1.5).find((p) => p.type === "decimal");
      return part && part.value ? Array.from(part.value)[0] : ".";
    } catch (e) {
      return ".";
    }
  }
  let separator = systemSeparator();
  let periodName = "";
  function noteSeparator() {
    $("separator-note").textContent = "Десятичный разделитель: " + separator + (periodName ? " (период «" + periodName + "»)" : "");
  }

  // ---------------------------------------------------------- input texts
  const boxes = new Map(); // "Edit13" -> <input>
  const texts = desc.fields.map((f) => f.initial);
  const indexOf = new Map(desc.fields.map((f, i) => [f.box, i]));
  const utf8 = new TextEncoder();
  function pack(list = texts) {
    return list.map((t) => utf8.encode(t).length + ":" + t).join("");
  }
  // Whose and which quarter, as the opened period file names them: kept
  // and written back unchanged.
  let identity = ["", "", "", "", "", "", "", ""];
  function show(box) {
    const input = boxes.get(box);
    if (input) input.value = texts[indexOf.get(box)];
  }
  function setTexts(all) {
    all.forEach((t, i) => {
      texts[i] = t;
      show(desc.fields[i].box);
    });
  }

  // ------------------------------------------------------------ error box
  const errorBox = $("error-box");
  let afterError = null;
  function showError(message) {
    afterError = document.activeElement;
    $("error-text").textContent = message;
    errorBox.showModal();
    $("error-ok").focus();
  }
  errorBox.addEventListener("close", () => {
    if (afterError && afterError.focus) afterError.focus();
  });

  // --------------------------------------------------------- input sheet
  const oneLine = (s) => s.replace(/\n/g, " ");
  function accessibleName(row) {
    const sharing = desc.rows.filter((r) => r.caption === row.caption).length;
    if (sharing > 1) {
      const first = desc.rows.find((r) => r.group === row.group && r.line === row.line && r.slot === "Left");
      if (first) return oneLine(first.caption) + ", " + oneLine(row.caption);
    }
    return oneLine(row.caption);
  }
  const totalOfMember = new Map();
  desc.totals.forEach((t) => t.members.forEach((m) => totalOfMember.set(m, t)));
  const form = $("input-form");
  const slotOrder = { Left: 0, Spanning: 0, Middle: 1, Right: 2 };
  for (const group of desc.groups) {
    const fs = document.createElement("fieldset");
    if (group.caption) {
      const legend = document.createElement("legend");
      legend.textContent = group.caption;
      fs.appendChild(legend);
    } else {
      fs.setAttribute("aria-label", "Общие сведения");
    }
    const lines = new Map();
    const items = [];
    desc.rows.filter((r) => r.group === group.id && r.look !== "Hidden").forEach((r) => items.push({ kind: "row", r }));
    desc.headings.filter((h) => h.group === group.id && !h.hidden).forEach((h) => items.push({ kind: "heading", r: h }));
    items.sort((a, b) => a.r.line - b.r.line || slotOrder[a.r.slot] - slotOrder[b.r.slot] || (a.kind === "heading" ? -1 : 1));
    for (const item of items) {
      if (!lines.has(item.r.line)) {
        const div = document.createElement("div");
        div.className = "grid";
        lines.set(item.r.line, div);
        fs.appendChild(div);
      }
      const line = lines.get(item.r.line);
      if (item.kind === "heading") {
        const h = document.createElement("div");
        h.className = "heading" + (item.r.slot === "Spanning" ? " both" : "");
        h.textContent = item.r.text;
        line.appendChild(h);
        continue;
      }
      const r = item.r;
      const label = document.createElement("label");
      label.htmlFor = r.box;
      label.textContent = r.caption;
      const input = document.createElement("input");
      input.type = "text";
      input.id = r.box;
      input.name = r.box;
      input.dataset.field = desc.fields[indexOf.get(r.box)].name;
      input.spellcheck = false;
      input.setAttribute("aria-label", accessibleName(r));
      if (r.look === "Total") input.className = "total";
      input.value = texts[indexOf.get(r.box)];
      input.addEventListener("input", () => (texts[indexOf.get(r.box)] = input.value));
      const total = totalOfMember.get(r.box);
      if (total) input.addEventListener("blur", () => recomputeTotal(total));
      const unit = document.createElement("span");
      unit.className = "unit";
      unit.textContent = r.unit;
      line.append(label, input, unit);
      boxes.set(r.box, input);
    }
    form.appendChild(fs);
  }

  // When the focus leaves a member: the group's total, the empty members
  // refilled, or the error box.
  function recomputeTotal(total) {
    const answer = JSON.parse(call("eco_total", ["number", "string", "string"], [total.id, pack(), separator]));
    if (answer.texts) setTexts(answer.texts);
    if (answer.error) showError(answer.error.message);
  }

  // --------------------------------------------------------- result sheet
  const calcButtons = $("calculations");
  let current = null;
  for (const sheet of desc.sheets.filter((s) => s.name !== "combined")) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = sheet.button;
    b.addEventListener("click", () => openSheet(sheet, b));
    calcButtons.appendChild(b);
  }
  let opener = null;
  function openSheet(sheet, from) {
    current = sheet;
    opener = from;
    $("result-title").textContent = sheet.caption;
    document.title = sheet.caption + " — Ecocalc";
    const body = $("result-table").tBodies[0];
    body.textContent = "";
    const order = [...sheet.rows].sort((a, b) => a.column - b.column);
    for (const row of order) {
      const tr = document.createElement("tr");
      const code = document.createElement("td");
      code.className = "code";
      code.textContent = row.code;
      const name = document.createElement("td");
      name.textContent = row.name.join("\n");
      name.style.whiteSpace = "pre-line";
      const boxCell = document.createElement("td");
      const box = document.createElement("input");
      box.type = "text";
      box.readOnly = true;
      box.id = "result-" + row.box;
      const label = [row.code, ...row.name].join(" ");
      box.setAttribute("aria-label", label);
      boxCell.appendChild(box);
      const copyCell = document.createElement("td");
      if (row.copy) {
        const copy = document.createElement("button");
        copy.type = "button";
        // Two sheets, one over the other: drawn, so that no font must have it.
        copy.innerHTML = '<svg width="15" height="13" viewBox="0 0 15 13" aria-hidden="true"><rect x="1.5" y="0.5" width="8" height="9" fill="#fff" stroke="#333"/><rect x="5.5" y="3.5" width="8" height="9" fill="#fff" stroke="#333"/></svg>';
        copy.title = "Копировать: " + label;
        copy.setAttribute("aria-label", copy.title);
        copy.addEventListener("click", () => copyText(box.value));
        copyCell.appendChild(copy);
      }
      tr.append(code, name, boxCell, copyCell);
      body.appendChild(tr);
    }
    $("input-sheet").hidden = true;
    $("result-sheet").hidden = false;
    $("calculate").focus();
  }
  function closeSheet() {
    $("result-sheet").hidden = true;
    $("input-sheet").hidden = false;
    document.title = "Ecocalc";
    current = null;
    if (opener) opener.focus();
  }
  // "Расчет": each result into its box as the engine writes it; at a
  // refused text or an overflow the boxes so far keep their new texts.
  function calculate() {
    const answer = JSON.parse(call("eco_run", ["number", "string", "string"], [current.id, pack(), separator]));
    for (const r of answer.results || []) $("result-" + r.box).value = r.text;
    if (answer.error) showError(answer.error.message);
  }
  $("calculate").addEventListener("click", calculate);
  $("close-sheet").addEventListener("click", closeSheet);
  $("copy-table").addEventListener("click", copyTable);
  document.addEventListener("keydown", (e) => {
    if ($("result-sheet").hidden || errorBox.open) return;
    if (e.key === "Escape") closeSheet();
    if (e.ctrlKey && e.shiftKey && (e.key === "C" || e.key === "c")) {
      e.preventDefault();
      copyTable();
    }
  });

  // ------------------------------------------------------------- clipboard
  async function copyText(text) {
    try {
      await navigator.clipboard.writeText(text);
    } catch (e) {
      const area = document.createElement("textarea");
      area.value = text;
      document.body.appendChild(area);
      area.select();
      document.execCommand("copy");
      area.remove();
    }
  }
  // Code, name and mass by tabs, a line per row, in screen order.
  function copyTable() {
    const order = [...current.rows].sort((a, b) => a.column - b.column);
    copyText(order.map((r) => [r.code, r.name.join(" "), $("result-" + r.box).value].join("\t") + "\n").join(""));
  }

  // ---------------------------------------------------------- period files
  // A save dialog where the browser has one; else a download, which a page
  // opened from a file may get under a name of the browser's choosing.
  async function download(name, type, text) {
    if (window.showSaveFilePicker) {
      try {
        const handle = await window.showSaveFilePicker({ suggestedName: name });
        const writable = await handle.createWritable();
        await writable.write(new Blob([text], { type }));
        await writable.close();
      } catch (e) {
        if (e.name !== "AbortError") showError("Файл «" + name + "» не записан: " + e.message);
      }
      return;
    }
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(() => {
      URL.revokeObjectURL(a.href);
      a.remove();
    }, 1000);
  }
  function utcStamp() {
    const d = new Date();
    const p = (n) => String(n).padStart(2, "0");
    return d.getUTCFullYear() + "-" + p(d.getUTCMonth() + 1) + "-" + p(d.getUTCDate()) + " " + p(d.getUTCHours()) + ":" + p(d.getUTCMinutes()) + " UTC";
  }
  $("save-period").addEventListener("click", () => {
    const answer = JSON.parse(call("eco_write_period", ["string", "string", "string", "string"], [pack(), pack(identity), separator, utcStamp()]));
    if (answer.error) return showError("Период не сохранен: " + answer.error);
    download(periodName || "период.ecocalc", "text/plain;charset=utf-8", answer.file);
  });
  $("open-period").addEventListener("click", () => $("period-file").click());
  $("period-file").addEventListener("change", async (e) => {
    const file = e.target.files[0];
    e.target.value = "";
    if (!file) return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    const at = M._malloc(bytes.length + 1);
    M.HEAPU8.set(bytes, at);
    const answer = JSON.parse(call("eco_read_period", ["number", "number"], [at, bytes.length]));
    M._free(at);
    if (answer.error) return showError("Файл «" + file.name + "» не открыт: " + answer.error);
    setTexts(answer.texts);
    identity = answer.identity;
    if (answer.separator) separator = answer.separator;
    periodName = file.name;
    noteSeparator();
  });
  $("save-report").addEventListener("click", () => {
    const d = new Date();
    const p = (n) => String(n).padStart(2, "0");
    const stamp = p(d.getDate()) + "." + p(d.getMonth() + 1) + "." + d.getFullYear() + " " + p(d.getHours()) + ":" + p(d.getMinutes());
    const answer = JSON.parse(call("eco_report_html", ["string", "string", "string", "string"], [pack(), pack(identity), separator, stamp]));
    if (answer.error) return showError(answer.error);
    download("отчет.html", "text/html;charset=utf-8", answer.html);
  });

  noteSeparator();
  $("app").setAttribute("aria-busy", "false");
  performance.mark("ecocalc-ready");
  document.body.dataset.ready = "1";
  const first = form.querySelector("input");
  if (first) first.focus();
})();
