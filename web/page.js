// The page: the designs (built-in, examples, a data file opened from this computer), the design's
// fields, the gear drawn to scale and moving, the oval diagram and valve travel, the events row, the
// notching, cut-off and sensitivity tables and a second design to compare. Every figure comes from the core's
// module, already formatted as the command line prints it; this script lays the figures out and
// draws the module's joints and tables, and solves nothing itself.
'use strict';

const page = {
    core: null,
    fields: [],              // the record's field table: {name, meaning}
    builtIn: null,
    examples: [],
    file: null,              // {name, text, designs, unread}: the data file opened or saved into
    edited: null,            // the design as the fields hold it
    good: null,              // the last design that analysed: {design, derived, angle}
    slideAngle: 0,
    exhaustLap: 0,           // design units, negative for exhaust clearance
    valveOffset: 0,          // the valve's as-built offset, design units, + towards the crank
    crank: 0,                // index into the poses: degrees turned from crank 0
    playing: true,
    speed: 2,                // degrees turned per frame
    compare: null,           // {design, result} of the second design, or null
    fromText: null,          // the design of the last design text shown, or null
    undo: [],                // the designs before the last changes (undoChange)
    undoing: false,
    committed: null,         // the design of the last finished change
    ovalPercent: false,      // the oval's x axis in per cent of the stroke, not design units
    anchorFor: 'af',         // the dimension entered as 0 for the anchor-link solution
    tuneWorker: null,        // the worker running a tune, or null
    tuneWorkerUrl: null,     // the worker's script, a Blob of the module's text and the tune's handler
    tuneMessages: 0,         // progress messages of the tune running or last run
    tuned: null,             // the tuned design of the last tune that found one
    comparison: null,        // the module's comparison of the design with the one compared
    indicator: null,         // the last indicator table
    setting: null,           // the setting sheet of the design
    tablesDue: 0,            // generation of the latest change, for the tables that follow it
    timings: [],             // milliseconds from a change to the events row and drawing redrawn
};

const $ = id => document.getElementById(id);

// ---- texts as bytes ----

// The module takes and gives texts one byte a character; a file's bytes are kept as they are.
function bytesToText(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
}

// The name the data file is downloaded under: the name of the file opened, with ".txt" added
// where it has no extension (the program's own "zovkdat" among them), so that Windows opens it in
// a text editor; the native program reads it under any name with --file.
function downloadName(name) {
    const base = name.replace(/^.*[\\/]/, '');
    return /[^.]\.[^.]+$/.test(base) ? base : (base || 'zovkdat') + '.txt';
}

function download(name, text, type) {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i) & 255;
    const url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// ---- the designs ----

function designChoices() {
    const choices = [{ value: 'builtin', label: 'Built-in design', design: page.builtIn }];
    page.examples.forEach((d, k) => choices.push({ value: 'example:' + k, label: `Example ${k + 1}: ${page.core.titleShown(d)}`, design: d }));
    if (page.file)
        page.file.designs.forEach((d, k) => choices.push({ value: 'file:' + k, label: `${page.file.name} ${k + 1}: ${page.core.titleShown(d)}`, design: d }));
    if (page.fromText)
        choices.push({ value: 'text', label: `From a design text: ${page.core.titleShown(page.fromText)}`, design: page.fromText });
    return choices;
}

function fillChoices(selected) {
    const choices = designChoices();
    for (const [select, withNone] of [[$('design-choice'), false], [$('compare-choice'), true]]) {
        const keep = select === $('design-choice') ? selected : select.value;
        select.textContent = '';
        if (withNone) select.append(new Option('(none)', ''));
        for (const c of choices) select.append(new Option(c.label, c.value));
        if (keep !== undefined && [...select.options].some(o => o.value === keep)) select.value = keep;
    }
}

function chosenDesign(value) {
    const found = designChoices().find(c => c.value === value);
    return found ? Object.assign({}, found.design) : null;
}

function openFileText(name, text) {
    const read = page.core.readDataText(text);
    page.file = { name, text, designs: read.designs, unread: read.unread };
    const tail = read.unread ? `; reading stops at a record that is not whole, and the rest is kept as it is` : '';
    $('file-state').textContent = `${name}: ${read.designs.length} readable design${read.designs.length === 1 ? '' : 's'}${tail}`;
    fillChoices(read.designs.length ? 'file:0' : $('design-choice').value);
    if (read.designs.length) takeDesign(chosenDesign('file:0'));
}

// The unit of the design's lengths as the engine file names it ("in", "mm"), or none.
function lengthUnit() {
    return page.engine && page.engine.unit ? page.engine.unit : '';
}

// A place for the unit beside a length; showUnits fills every one.
function unitSpan() {
    const span = document.createElement('span');
    span.className = 'unit';
    span.textContent = lengthUnit();
    return span;
}

function showUnits() {
    for (const span of document.querySelectorAll('.unit')) span.textContent = lengthUnit();
    if (page.good) {
        showDerived(page.good.derived);
        drawAll();
    }
}

// The engine file, read strictly as --engine reads it; the page keeps it to save it again.
function openEngineText(name, text) {
    const read = page.core.readEngine(text, name);
    if (read.error !== undefined) {
        page.engine = null;
        $('engine-state').textContent = read.error;
        $('download-engine').disabled = true;
        showUnits();
        return;
    }
    page.engine = { name, text: read.text, unit: read.unit };
    $('engine-state').textContent = `${name}: ${read.names} name${read.names === 1 ? '' : 's'} given, ` +
        (read.unit ? `lengths in ${read.unit}` : 'no unit (a drawing at 1:1 needs one)');
    $('download-engine').disabled = false;
    showUnits();
}

function readFile(file) {
    const reader = new FileReader();
    reader.onload = () => openFileText(file.name, bytesToText(new Uint8Array(reader.result)));
    reader.readAsArrayBuffer(file);
}

// A title as the dialogue takes it: one word of the characters from 0 to z, at most 19.
function titleProblem(title) {
    if (title.length > 19) return 'a title has at most 19 characters';
    if (!/^[0-z]*$/.test(title)) return 'a title is one word of letters, digits and the characters from 0 to z';
    return '';
}

function saveDesign() {
    if (!page.good) return;
    const title = $('save-title').value.trim();
    const problem = titleProblem(title);
    if (problem) {
        $('save-state').textContent = problem;
        return;
    }
    if (JSON.stringify(page.edited) !== JSON.stringify(page.good.design)) {
        $('save-state').textContent = 'the design in the fields fails (see beside its field): it is not saved';
        return;
    }
    const design = Object.assign({}, page.good.design);
    if (title) design.name = title;
    const file = page.file || { name: 'zovkdat', text: '' };
    const placed = page.core.saveIntoText(file.text, design);
    openFileText(file.name, placed.text);
    fillChoices('file:' + (placed.number - 1));
    takeDesign(chosenDesign('file:' + (placed.number - 1)));
    $('save-state').textContent = `saved as ${page.core.titleShown(design)} in ${file.name}, design ${placed.number}; download the data file to keep it`;
}

// ---- the design as one line of text ----

// The design drawn and its slide angle as a design text (`zovkcal --design-text` takes it).
function currentDesignText() {
    return page.good ? page.core.designText(page.good.design, page.good.angle) : '';
}

function copyToClipboard(text) {
    const fallback = () => {
        const area = document.createElement('textarea');
        area.value = text;
        document.body.appendChild(area);
        area.select();
        document.execCommand('copy');
        area.remove();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(text).catch(fallback);
    else fallback();
}

// Shows the design of a design text at its slide angle. A line the module refuses, or a design
// whose gear fails at that angle, is refused beside the box in one line, and the page stays on the
// design it had.
function showDesignText(line) {
    const error = $('design-text-error');
    let why = '';
    let read = null;
    if (/[^\x00-\xff]/.test(line)) why = 'the design text holds a character that no data file holds';
    else {
        read = page.core.readDesignText(line);
        if (read.refused !== undefined) why = read.refused;
    }
    if (!why) {
        const derived = page.core.derived(read.design);
        const result = derived.refused === undefined ? page.core.slideAngle(read.design, read.slideAngle, page.exhaustLap, page.valveOffset) : null;
        const failure = derived.refused !== undefined ? derived.refused
            : result.refused !== undefined ? result.refused
            : result.failure ? result.failure.text
            : result.poseFailure ? result.poseFailure.text : '';
        if (failure) why = `the gear of this design fails at slide angle ${page.core.numberText(read.slideAngle, 3)}: ${failure}`;
    }
    if (why) {
        error.textContent = why + '; the design shown stays';
        return false;
    }
    error.textContent = '';
    page.fromText = read.design;
    page.slideAngle = read.slideAngle;
    $('slide-angle').value = String(read.slideAngle);
    $('slide-angle-value').value = page.core.numberText(read.slideAngle, 3);
    fillChoices('text');
    takeDesign(chosenDesign('text'));
    return true;
}

// The page's address carries the design text after '#', so a bookmark or a link reopens it.
function addressText() {
    const hash = location.hash.slice(1);
    if (!hash) return null;
    try {
        return decodeURIComponent(hash);
    } catch (e) {
        return '';
    }
}

function keepInAddress(text) {
    const hash = '#' + encodeURIComponent(text);
    if (location.hash === hash) return;
    try {
        history.replaceState(null, '', hash);
    } catch (e) {
        // An address that cannot be changed (a sandboxed frame): the text stays in its box.
    }
}

function openFromAddress() {
    const text = addressText();
    if (text === null) return false;
    $('design-text-box').value = text;
    return showDesignText(text);
}

// ---- the fields ----

function buildFields() {
    const body = $('fields').tBodies[0];
    for (const field of page.fields) {
        const row = body.insertRow();
        row.insertCell().textContent = field.name;
        const cell = row.insertCell();
        let input;
        if (field.name === 'slide') {
            input = document.createElement('select');
            input.append(new Option('curved (-1)', '-1'), new Option('straight (+1)', '1'));
        } else {
            input = document.createElement('input');
            input.type = 'text';
            input.inputMode = 'decimal';
            input.size = 11;
            input.spellcheck = false;
        }
        input.id = 'field-' + field.name;
        input.dataset.field = field.name;
        input.setAttribute('aria-label', field.name + ': ' + field.meaning);
        cell.append(input);
        if (field.name !== 'slide') cell.append(' ', unitSpan());
        const error = document.createElement('span');
        error.className = 'field-error';
        error.id = 'error-' + field.name;
        cell.append(error);
        row.insertCell().textContent = field.meaning;
        if (field.name !== 'slide') input.addEventListener('keydown', e => stepField(e, field.name));
        input.addEventListener('input', () => fieldChanged(field.name, false));
        input.addEventListener('change', () => fieldChanged(field.name, true));
    }
}

function showFields(design) {
    for (const field of page.fields) {
        const input = $('field-' + field.name);
        input.value = field.name === 'slide' ? String(design.slide) : String(design[field.name]);
        $('error-' + field.name).textContent = '';
    }
}

// A decimal as the dialogue takes it (".125" or "0.125"); null when it is not a finite number.
function parseDecimal(text) {
    const t = text.trim();
    if (t === '' || !/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(t)) return null;
    const value = Number(t);
    return Number.isFinite(value) ? value : null;
}

// A length as --set takes it: a decimal or a fraction of an inch ("3/16", "1 1/2"); null when it is
// none.
function parseLength(text) {
    return page.core.parseLength(text);
}

function clearFieldErrors() {
    for (const field of page.fields) $('error-' + field.name).textContent = '';
}

function fieldChanged(name, finished) {
    const input = $('field-' + name);
    const error = $('error-' + name);
    const value = name === 'slide' ? Number(input.value) : parseLength(input.value);
    if (value === null) {
        error.textContent = 'not a number (a decimal, or a fraction such as 3/16 or 1 1/2)';
        return;
    }
    // The sign rule of the dimension, a step after the number is read; 0 keeps its meaning
    // "compute" for the fields that have it.
    const computes = name === 'fg' || name === 'rs' || name === 'lap';
    if (name !== 'slide' && !(value === 0 && computes)) {
        const refusal = page.core.signRefusal(name, value, input.value.trim());
        if (refusal !== '') {
            error.textContent = refusal;
            return;
        }
    }
    const candidate = Object.assign({}, page.edited, { [name]: value });
    if (name === 'lap') $('lap-wanted').hidden = value !== 0;
    if (value === 0 && (name === 'fg' || name === 'rs')) {
        if (!finished) {
            error.textContent = '0: computed when you leave the field';
            return;
        }
        const computed = page.core.computedZero(candidate, name, 0, 0, 0);
        if (computed.refused !== undefined) {
            error.textContent = computed.refused;
            return;
        }
        candidate[name] = computed.value;
        input.value = page.core.numberText(computed.value, 6);
    } else if (value === 0 && name === 'lap') {
        $('lap-wanted').hidden = false;
        error.textContent = '0: give the port opening, lead and cut-off wanted below';
        return;
    } else if (value === 0 && (name === 'af' || name === 'at')) {
        // The dialogue asks for the lead wanted; the lever's lead of the design is offered.
        page.anchorFor = name;
        $('anchor-wanted').hidden = false;
        if (page.good) $('anchor-lead').value = String(page.good.derived.lead);
        error.textContent = '0: give the lead wanted below for the anchor-link solution';
        return;
    }
    page.edited = candidate;
    analyse(candidate, name, finished);
}

// Up and Down in a dimension's input: the value it has then times 1.01 or 0.99 (Shift: 1.001 or
// 0.999), as the live view's PageUp and PageDown, kept to the data file's six decimals so that what
// is shown, saved and copied as text is what was analysed. A 0 cannot change by a per cent.
function stepField(e, name) {
    if (e.key !== 'ArrowUp' && e.key !== 'ArrowDown') return;
    e.preventDefault();
    const input = $('field-' + name);
    const value = parseLength(input.value);
    if (value === null || value === 0) {
        $('error-' + name).textContent = value === 0 ? 'a 0 cannot change by a per cent' : 'not a number';
        return;
    }
    const share = e.shiftKey ? 0.001 : 0.01;
    const stepped = Number((value * (e.key === 'ArrowUp' ? 1 + share : 1 - share)).toFixed(6));
    input.value = String(stepped);
    fieldChanged(name, true);
}

// The anchor-link solution for the lead wanted: af, fg, gh and mh (and at, entered as 0) of the
// module, into the fields, as one change.
function computeAnchor() {
    const lead = parseLength($('anchor-lead').value);
    if (lead === null) {
        $('anchor-error').textContent = 'the lead must be a number';
        return;
    }
    // The search starts from the last good design's af, as the live view's `0` does (at is set to
    // 0 by the solution itself when it is computed).
    const start = Object.assign({}, page.edited, { af: page.good.design.af, at: page.good.design.at });
    const solved = page.core.anchorSolution(start, page.anchorFor === 'at', lead);
    if (solved.refused !== undefined) {
        $('anchor-error').textContent = solved.refused;
        return;
    }
    $('anchor-error').textContent = '';
    $('anchor-wanted').hidden = true;
    page.edited = Object.assign({}, solved.design);
    showFields(page.edited);
    if (analyse(page.edited, page.anchorFor, true)) $('status').textContent = solved.text;
}

function computeLap() {
    const opening = parseLength($('lap-opening').value), wanted = parseLength($('lap-lead').value),
        cutoff = parseDecimal($('lap-cutoff').value);
    if (opening === null || wanted === null || cutoff === null) {
        $('lap-error').textContent = 'not a number';
        return;
    }
    const computed = page.core.computedZero(page.edited, 'lap', opening, wanted, cutoff);
    if (computed.refused !== undefined) {
        $('lap-error').textContent = computed.refused;
        return;
    }
    $('lap-error').textContent = '';
    $('lap-wanted').hidden = true;
    $('field-lap').value = page.core.numberText(computed.value, 6);
    page.edited = Object.assign({}, page.edited, { lap: computed.value });
    analyse(page.edited, 'lap', true);
}

// The designs before the last changes, the latest last: each change of a dimension, each design
// chosen or pasted, goes on top.
const undoSteps = 100;
function undoChange() {
    if (!page.undo.length) return;
    const before = page.undo.pop();
    page.undoing = true;
    try {
        page.edited = Object.assign({}, before);
        showFields(before);
        $('lap-wanted').hidden = true;
        analyse(page.edited, null, false);
        page.committed = before;
    } finally {
        page.undoing = false;
    }
    $('undo').disabled = page.undo.length === 0;
}

function takeDesign(design) {
    page.edited = Object.assign({}, design);
    showFields(design);
    $('save-title').value = '';
    $('save-state').textContent = '';
    analyse(page.edited, null, true);
}

// ---- one change: the module's figures for the design and slide angle, then the drawings ----

// Analyses `design` at the slide angle asked for; on success it becomes the design in use and
// everything is redrawn, otherwise the reason goes beside the field `source` (or the slide angle)
// and the last good drawing, figures and tables stay. `commit`: a change finished (a field left,
// a step, a design chosen), which the undo steps keep; the designs of the keys typed meanwhile are
// not kept.
function analyse(design, source, commit) {
    const started = performance.now();
    const derived = page.core.derived(design);
    const result = derived.refused === undefined ? page.core.slideAngle(design, page.slideAngle, page.exhaustLap, page.valveOffset) : null;
    const failure = derived.refused !== undefined ? derived.refused
        : result.refused !== undefined ? result.refused
        : result.failure ? result.failure.text
        : result.poseFailure ? result.poseFailure.text : '';
    const errorAt = source ? $('error-' + source) : $('slide-angle-error');
    if (failure) {
        if (errorAt) errorAt.textContent = failure;
        $('status').textContent = `The gear fails at slide angle ${page.core.numberText(page.slideAngle, 3)}: ${failure}` +
            (page.good ? '; the drawing and the figures are of the last design that worked' : '');
        return false;
    }
    clearFieldErrors();
    $('slide-angle-error').textContent = '';
    if (commit && !page.undoing) {
        if (page.committed && JSON.stringify(page.committed) !== JSON.stringify(design)) {
            page.undo.push(page.committed);
            if (page.undo.length > undoSteps) page.undo.shift();
        }
        page.committed = design;
    }
    page.good = { design, derived, result, angle: page.slideAngle };
    $('undo').disabled = page.undo.length === 0;
    if (page.crank >= result.poseCount) page.crank = 0;
    showDerived(derived);
    showEventsRow($('events-row'), result, $('events-words'));
    if (page.compare) {
        page.compare.result = compareResult(page.compare.design);
        showCompare();
    }
    drawAll();
    page.timings.push(performance.now() - started);
    if (page.timings.length > 1000) page.timings.shift();
    $('status').textContent = `${page.core.titleShown(design)}: slide angle ${page.core.numberText(page.good.angle, 3)} degrees, ${result.forwards ? 'forward' : 'backward'} running`;
    scheduleTables();
    return true;
}

// The second design at the slide angle of the one drawn.
function compareResult(design) {
    const result = page.core.slideAngle(design, page.good ? page.good.angle : page.slideAngle, page.exhaustLap, page.valveOffset);
    return result.refused === undefined ? result : { failure: { text: result.refused } };
}

function showDerived(derived) {
    const body = $('derived').tBodies[0];
    body.textContent = '';
    const add = (name, value, note, failed) => {
        const row = body.insertRow();
        row.insertCell().textContent = name;
        const cell = row.insertCell();
        cell.textContent = value;
        row.insertCell().textContent = note;
        if (failed) row.className = 'flagged';
    };
    add('approx mid gear slide angle', derived.wMidText.trim(), derived.wMidFault || 'degrees', !!derived.wMidFault);
    add('lead', `${page.core.numberText(derived.lead, 6)}${lengthUnit() ? ' ' + lengthUnit() : ''}`, 'af * mh / gh - lap');
    for (const c of derived.checks)
        add(c.name, `${c.text} (limit ${c.limitText})`, c.passes ? `${c.measure}: pass` : c.warning, !c.passes);
}

// A table of the module: its headings and cells, with the cells named in `marks` (row -> columns)
// flagged.
function fillTable(table, data, marks) {
    table.textContent = '';
    const head = table.createTHead();
    if (data.upper.some(t => t)) {
        const upper = head.insertRow();
        for (const t of data.upper) upper.appendChild(document.createElement('th')).textContent = t;
    }
    const lower = head.insertRow();
    for (const t of data.lower) lower.appendChild(document.createElement('th')).textContent = t;
    const body = table.createTBody();
    data.rows.forEach((cells, r) => {
        const row = body.insertRow();
        cells.forEach((t, c) => {
            const cell = row.insertCell();
            cell.textContent = t;
            if (marks && marks[r] && marks[r].includes(c)) cell.className = 'flagged';
        });
    });
}

// The cells flagged in each row: the module's columns for the kinds of imbalance found.
function marksOf(marked, imbalances) {
    return imbalances.map(f => [...(f.cutoff ? marked.cutoff : []), ...(f.lead ? marked.lead : [])]);
}

function eventMarks(result) {
    return marksOf(result.marked, result.rows.map(r => r.imbalance));
}

function showEventsRow(table, result, words) {
    fillTable(table, result.table, eventMarks(result));
    if (words) words.textContent = result.rows.flatMap(r => r.imbalance.words).join('; ');
}

// ---- the tables that follow a change ----

function scheduleTables() {
    const due = ++page.tablesDue;
    setTimeout(() => {
        if (due === page.tablesDue) updateTables();
    }, 30);
}

function notchingAngles() {
    const from = parseDecimal($('notch-from').value), to = parseDecimal($('notch-to').value),
        step = parseDecimal($('notch-step').value);
    if (from === null || to === null || step === null) return { error: 'FROM, TO and STEP are numbers' };
    if (step === 0 || (to - from) / step < 0) return { error: 'the step must be non-zero and lead from FROM to TO' };
    const count = Math.floor((to - from) / step + 1e-9) + 1;
    if (count > 2000) return { error: 'at most 2000 slide angles on the page' };
    const angles = [];
    for (let k = 0; k < count; ++k) angles.push(from + k * step);
    return { angles };
}

// The target cut-offs (per cent, separated by blanks or commas) and the search limit (degrees).
function cutoffTargets() {
    const words = $('cutoff-targets').value.split(/[\s,]+/).filter(w => w);
    const values = words.map(parseDecimal);
    const limit = parseDecimal($('cutoff-limit').value);
    if (!values.length || values.some(v => v === null) || limit === null)
        return { error: 'the targets and the limit are numbers' };
    return { values, limit };
}

// The tables that follow a change, one slice each, so that no slice holds the page long: the
// design text, the notching table, the cut-off table with its words, the comparison, the setting
// sheet and the sensitivity.
function tableSlices() {
    const design = page.good.design;
    return [
        () => {
            const text = currentDesignText();
            $('design-text-shown').value = text;
            keepInAddress(text);
        },
        () => {
            const notch = notchingAngles();
            $('notch-error').textContent = notch.error || '';
            if (notch.angles) {
                page.notching = page.core.events(design, notch.angles, page.exhaustLap, page.valveOffset);
                fillTable($('notching'), page.notching.table, eventMarks(page.notching));
            }
        },
        () => {
            const targets = cutoffTargets();
            $('cutoff-error').textContent = targets.error || '';
            if (!targets.values) return;
            const cut = page.core.cutoffs(design, targets.values, targets.limit);
            if (cut.refused !== undefined) {
                $('cutoff-error').textContent = cut.refused;
                return;
            }
            fillTable($('cutoffs'), cut.table, marksOf(cut.marked, cut.imbalance));
            const list = $('cutoff-words');
            list.textContent = '';
            for (const f of cut.imbalance)
                for (const w of f.words) list.appendChild(document.createElement('li')).textContent = w;
        },
        updateComparison,
        () => {
            page.setting = page.core.setting(design, []);
            if (page.setting.refused !== undefined) return;
            const text = page.setting.text;
            const tableAt = text.indexOf(page.setting.table.text);
            $('setting-head').textContent = tableAt >= 0 ? text.slice(0, tableAt).trimEnd() : '';
            fillTable($('setting'), page.setting.table, null);
            $('setting-words').textContent = tableAt >= 0 ? text.slice(tableAt + page.setting.table.text.length).trim() : text;
        },
        () => {
            const sensitivity = page.core.sensitivity(design, [page.good.angle]);
            if (sensitivity.table) fillTable($('sensitivity'), sensitivity.table, null);
        },
    ];
}

// Runs the slices one task after another; a later change stops what is left of an earlier one.
function updateTables() {
    if (!page.good) return;
    const due = ++page.tablesDue;
    const slices = tableSlices();
    const run = k => {
        if (due !== page.tablesDue || k >= slices.length || !page.good) return;
        slices[k]();
        setTimeout(() => run(k + 1), 0);
    };
    run(0);
}

function copyNotching() {
    if (page.notching) copyToClipboard(page.notching.table.text);
}

// ---- drawing ----

const colours = {
    gear: '#1b3fa0', reference: '#c0392b', compare: '#d35400', grid: '#c9b8b8', text: '#222', marker: '#111',
};

function setupCanvas(canvas) {
    const ratio = window.devicePixelRatio || 1;
    const width = canvas.clientWidth || canvas.width, height = canvas.clientHeight || canvas.height;
    if (canvas.width !== Math.round(width * ratio) || canvas.height !== Math.round(height * ratio)) {
        canvas.width = Math.round(width * ratio);
        canvas.height = Math.round(height * ratio);
    }
    const g = canvas.getContext('2d');
    g.setTransform(ratio, 0, 0, ratio, 0, 0);
    g.clearRect(0, 0, width, height);
    return { g, width, height };
}

const joint = { a: 0, b: 1, c: 2, d: 3, f: 4, g: 5, h: 6, m: 7, n: 8, p: 9, j: 10 };
function pointOf(result, k, name) {
    const at = (k * 11 + joint[name]) * 2;
    return [result.poses[at], result.poses[at + 1]];
}

// The gear frame (x towards the crank, y up) fitted into the canvas, the same scale both ways.
function gearView(result, design, width, height) {
    let xmin = Infinity, xmax = -Infinity, ymin = Infinity, ymax = -Infinity;
    for (let i = 0; i < result.poses.length; i += 2) {
        xmin = Math.min(xmin, result.poses[i]); xmax = Math.max(xmax, result.poses[i]);
        ymin = Math.min(ymin, result.poses[i + 1]); ymax = Math.max(ymax, result.poses[i + 1]);
    }
    const vert = Math.abs(design.ab * design.cd / design.cb);
    ymax = Math.max(ymax, design.at + 1.5 * vert, design.aq);
    ymin = Math.min(ymin, design.at - 1.5 * vert, -design.ab);
    xmin = Math.min(xmin, -design.ab) - 0.05 * (xmax - xmin);
    xmax = xmax + 0.05 * (xmax - xmin);
    const pad = 14;
    const scale = Math.min((width - 2 * pad) / (xmax - xmin), (height - 2 * pad) / (ymax - ymin));
    const left = pad + ((width - 2 * pad) - scale * (xmax - xmin)) / 2;
    const top = pad + ((height - 2 * pad) - scale * (ymax - ymin)) / 2;
    return { scale, map: (x, y) => [left + (x - xmin) * scale, top + (ymax - y) * scale], xmin, xmax };
}

function drawGear() {
    const { g, width, height } = setupCanvas($('gear'));
    if (!page.good) return;
    const { design, result } = page.good;
    const k = Math.min(page.crank, result.poseCount - 1);
    const view = gearView(result, design, width, height);
    const P = name => view.map(...pointOf(result, k, name));
    const w = page.good.angle * Math.PI / 180;

    // Reference lines, dashed red: line of stroke, valve spindle line, the slide, the slide centre.
    g.strokeStyle = colours.reference;
    g.lineWidth = 1;
    g.setLineDash([5, 4]);
    const line = (p, q) => { g.beginPath(); g.moveTo(...p); g.lineTo(...q); g.stroke(); };
    line(view.map(view.xmin, 0), view.map(view.xmax, 0));
    line(view.map(view.xmin, design.aq), view.map(view.xmax, design.aq));
    const vert = Math.abs(design.ab * design.cd / design.cb);
    if (design.slide === -1 && Math.abs(design.rs) > vert) {
        // An arc of radius rs through the slide centre j, its centre rs from j at the slide angle.
        const cx = design.cd - design.rs * Math.cos(w), cy = design.at - design.rs * Math.sin(w);
        const alpha = 1.5 * Math.asin(vert / design.rs);
        g.beginPath();
        for (let i = 0; i <= 40; ++i) {
            const t = w - alpha + (2 * alpha * i) / 40;
            const [sx, sy] = view.map(cx + design.rs * Math.cos(t), cy + design.rs * Math.sin(t));
            if (i === 0) g.moveTo(sx, sy); else g.lineTo(sx, sy);
        }
        g.stroke();
    } else {
        const dx = 1.5 * vert * Math.tan(w);
        line(view.map(design.cd - dx, design.at + 1.5 * vert), view.map(design.cd + dx, design.at - 1.5 * vert));
    }
    const j = view.map(design.cd, design.at);
    line([j[0] - 12, j[1]], [j[0] + 12, j[1]]);
    g.setLineDash([]);

    // The crank circle: the path of the crank pin b about the crank centre a.
    g.strokeStyle = colours.grid;
    g.beginPath();
    g.arc(...P('a'), Math.abs(design.ab) * view.scale, 0, 2 * Math.PI);
    g.stroke();

    // The linkage.
    g.strokeStyle = colours.gear;
    g.lineWidth = 2;
    const path = (...names) => {
        g.beginPath();
        g.moveTo(...P(names[0]));
        for (const n of names.slice(1)) g.lineTo(...P(n));
        g.stroke();
    };
    path('c', 'b', 'a');
    path('f', 'g', 'd');
    path('g', 'h', 'm', 'n', 'p');
    g.lineWidth = 1.5;
    for (const n of ['a', 'b', 'c', 'd', 'f', 'g', 'h', 'n', 'p']) {
        g.beginPath();
        g.arc(...P(n), 3, 0, 2 * Math.PI);
        g.fillStyle = '#fff';
        g.fill();
        g.stroke();
    }
    g.fillStyle = colours.text;
    g.font = '12px sans-serif';
    for (const n of ['a', 'b', 'c', 'd', 'f', 'g', 'h', 'p']) {
        const [sx, sy] = P(n);
        g.fillText(n, sx + 5, sy - 5);
    }
    // m, the lever's end, and n, the valve rod's joint offset mn from it: n above-right as the other
    // joints, m below-left, so that both read where they meet (mn 0 on a curved slide).
    const [mx, my] = P('m'), [nx, ny] = P('n');
    g.fillText('n', nx + 5, ny - 5);
    g.fillText('m', mx - 14, my + 13);
    g.fillText('j', j[0] + 5, j[1] - 5);
    $('crank-shown').textContent = `crank ${result.forwards || k === 0 ? '' : '-'}${k} degrees`;
}

// Axes for a diagram: x from x0 to x1, y from -ymax to ymax, in a box with room for labels.
function diagramBox(width, height, x0, x1, ymax) {
    const box = { left: 46, right: width - 12, top: 12, bottom: height - 26 };
    box.map = (x, y) => [box.left + (x - x0) / (x1 - x0) * (box.right - box.left),
        (box.top + box.bottom) / 2 - y / ymax * (box.bottom - box.top) / 2];
    return box;
}

// The valve displacement the diagrams span: the design's travel and port, and the compared
// design's travel when it is of a like size (a design in other units is overlaid as it is, clipped).
function valveRange() {
    const { design, result } = page.good;
    let ymax = Math.abs(design.lap) + Math.abs(design.pw);
    for (const v of result.valtrav) ymax = Math.max(ymax, Math.abs(v));
    const other = page.compare && page.compare.result && page.compare.result.valtrav;
    if (other) {
        let otherMax = 0;
        for (const v of other) otherMax = Math.max(otherMax, Math.abs(v));
        if (otherMax <= 3 * ymax) ymax = Math.max(ymax, otherMax);
    }
    return ymax * 1.08;
}

function lapLines(g, box, design, x0, x1) {
    g.strokeStyle = colours.reference;
    g.setLineDash([5, 4]);
    g.lineWidth = 1;
    g.fillStyle = colours.text;
    g.font = '11px sans-serif';
    for (const [v, label] of [[0, '0'], [design.lap, 'lap'], [-design.lap, '-lap'], [design.lap + design.pw, 'lap+pw'], [-(design.lap + design.pw), '']]) {
        const [, y] = box.map(x0, v);
        g.beginPath(); g.moveTo(box.left, y); g.lineTo(box.right, y); g.stroke();
        if (label) g.fillText(label, 2, y + 4);
    }
    g.setLineDash([]);
}

function curve(g, box, xs, ys, colour) {
    g.save();
    g.beginPath();
    g.rect(box.left, box.top, box.right - box.left, box.bottom - box.top);
    g.clip();
    g.strokeStyle = colour;
    g.lineWidth = 1.6;
    g.beginPath();
    for (let k = 0; k < ys.length; ++k) {
        const [sx, sy] = box.map(xs(k), ys[k]);
        if (k === 0) g.moveTo(sx, sy); else g.lineTo(sx, sy);
    }
    g.stroke();
    g.restore();
}

// 1, 2 or 5 times a power of ten, about `count` steps over `span`, and a tick's text with the
// decimals its step needs: as the report's axes.
function tickStep(span, count) {
    const raw = span / count;
    const power = Math.pow(10, Math.floor(Math.log10(raw)));
    for (const step of [1, 2, 5]) if (step * power >= raw) return step * power;
    return 10 * power;
}

function tickText(value, step) {
    if (Math.abs(value) < step * 1e-6) value = 0;
    const decimals = step >= 1 ? 0 : Math.ceil(-Math.log10(step) - 1e-9);
    return value.toFixed(decimals);
}

function drawOval() {
    const { g, width, height } = setupCanvas($('oval'));
    if (!page.good) return;
    const { design, result } = page.good;
    const ymax = valveRange();
    // The piston position as the report plots it, in design units from mid-stroke (front dead centre
    // left), or in per cent of the stroke from the front dead centre; a compared design in per cent
    // of its own stroke, or in the units of this one.
    const percent = page.ovalPercent;
    const ab = Math.abs(design.ab);
    const x0 = percent ? -1 : -ab, x1 = percent ? 1 : ab;
    const box = diagramBox(width, height, x0, x1, ymax);
    g.strokeStyle = colours.grid;
    g.lineWidth = 1;
    g.font = '11px sans-serif';
    g.fillStyle = colours.text;
    const ticks = percent ? { step: 0.2, text: x => String(Math.round((x + 1) * 50)) }
        : { step: tickStep(2 * ab, 8), text: x => tickText(x, tickStep(2 * ab, 8)) };
    for (let x = Math.ceil(x0 / ticks.step - 1e-9) * ticks.step; x <= x1 + ticks.step * 1e-9; x += ticks.step) {
        const [sx] = box.map(x, 0);
        g.beginPath(); g.moveTo(sx, box.top); g.lineTo(sx, box.bottom); g.stroke();
        const label = ticks.text(x);
        g.fillText(label, sx - g.measureText(label).width / 2, height - 10);
    }
    lapLines(g, box, design, x0, x1);
    const along = (pistrav, half) => k => percent ? pistrav[k] / half : pistrav[k];
    if (page.compare && page.compare.result && page.compare.result.valtrav) {
        const other = page.compare.result;
        curve(g, box, along(other.pistrav, Math.abs(page.compare.design.ab)), other.valtrav, colours.compare);
    }
    curve(g, box, along(result.pistrav, ab), result.valtrav, colours.gear);
    const k = Math.min(page.crank, 360);
    const [mx, my] = box.map(along(result.pistrav, ab)(k), result.valtrav[k]);
    g.fillStyle = colours.marker;
    g.beginPath(); g.arc(mx, my, 4, 0, 2 * Math.PI); g.fill();
    const axis = percent ? 'per cent of stroke' : `piston position, ${lengthUnit() || 'design units'}`;
    g.fillText(axis, box.right - g.measureText(axis).width - 4, box.top + 10);
}

function drawTravel() {
    const { g, width, height } = setupCanvas($('travel'));
    if (!page.good) return;
    const { design, result } = page.good;
    const ymax = valveRange();
    const box = diagramBox(width, height, 0, 360, ymax);
    g.strokeStyle = colours.grid;
    g.lineWidth = 1;
    g.font = '11px sans-serif';
    g.fillStyle = colours.text;
    for (let t = 0; t <= 360; t += 45) {
        const [x] = box.map(t, 0);
        g.beginPath(); g.moveTo(x, box.top); g.lineTo(x, box.bottom); g.stroke();
        g.fillText(String(t), x - 8, height - 10);
    }
    lapLines(g, box, design, 0, 360);
    if (page.compare && page.compare.result && page.compare.result.valtrav)
        curve(g, box, k => k, page.compare.result.valtrav, colours.compare);
    curve(g, box, k => k, result.valtrav, colours.gear);
    const k = Math.min(page.crank, 360);
    const [mx, my] = box.map(k, result.valtrav[k]);
    g.fillStyle = colours.marker;
    g.beginPath(); g.arc(mx, my, 4, 0, 2 * Math.PI); g.fill();
    g.fillText('degrees turned', box.right - 90, box.top + 10);
}

// The slide valve over the port face, as the moving picture shows it at its own scale: two ports
// of the port width, 4 port widths apart, and the valve (faces of port width plus lap, a cavity
// of 4 port widths) displaced by the module's valve travel at this crank angle, to the right for a
// positive displacement.
function drawValve() {
    const { g, width, height } = setupCanvas($('valve'));
    if (!page.good) return;
    const { design, result } = page.good;
    const pw = design.pw, lap = design.lap;
    const k = Math.min(page.crank, 360);
    const v = result.valtrav[k];
    const half = Math.max(6 * pw, 3 * pw + Math.abs(lap) + Math.abs(v)) * 1.05;
    const scale = width / (2 * half);
    const X = u => width / 2 + u * scale;
    const face = height - 20, portDepth = 14, valveTop = 18;
    g.lineWidth = 1.5;
    // Port face with its two ports, shown by their walls.
    g.strokeStyle = colours.gear;
    g.beginPath();
    g.moveTo(X(-6 * pw), face);
    for (const [from, to] of [[-3 * pw, -2 * pw], [2 * pw, 3 * pw]]) {
        g.lineTo(X(from), face);
        g.lineTo(X(from), face + portDepth);
        g.moveTo(X(to), face + portDepth);
        g.lineTo(X(to), face);
    }
    g.lineTo(X(6 * pw), face);
    g.stroke();
    // The valve: outline over the face, the cavity between its two faces.
    const left = v - (3 * pw + lap), right = v + (3 * pw + lap);
    g.fillStyle = 'rgba(27, 63, 160, 0.12)';
    g.beginPath();
    g.moveTo(X(left), face - 2);
    g.lineTo(X(left), valveTop);
    g.lineTo(X(right), valveTop);
    g.lineTo(X(right), face - 2);
    g.lineTo(X(v + 2 * pw), face - 2);
    g.lineTo(X(v + 2 * pw), valveTop + (face - valveTop) * 0.45);
    g.lineTo(X(v - 2 * pw), valveTop + (face - valveTop) * 0.45);
    g.lineTo(X(v - 2 * pw), face - 2);
    g.closePath();
    g.fill();
    g.stroke();
    g.fillStyle = colours.text;
    g.font = '11px sans-serif';
    g.fillText(`valve ${page.core.numberText(v, 3)} from its centre`, 4, 12);
}

function drawAll() {
    drawGear();
    drawValve();
    drawOval();
    drawTravel();
}

// ---- animation ----

let lastFrame = 0;
function frame(now) {
    if (page.playing && page.good && now - lastFrame >= 20) {
        lastFrame = now;
        page.crank = (page.crank + page.speed) % 360;
        drawAll();
    }
    requestAnimationFrame(frame);
}

function setPlaying(playing) {
    page.playing = playing;
    $('play').textContent = playing ? 'Pause' : 'Play';
}

// ---- the slide angle ----

function setSlideAngle(w, from) {
    if (!Number.isFinite(w) || Math.abs(w) >= 90) {
        $('slide-angle-error').textContent = 'a slide angle is a number of degrees between -90 and 90';
        return;
    }
    page.slideAngle = w;
    if (from !== 'slider') $('slide-angle').value = String(w);
    if (from !== 'text') $('slide-angle-value').value = page.core.numberText(w, 3);
    analyse(page.edited, null);
}

function wireControls() {
    $('design-choice').addEventListener('change', e => takeDesign(chosenDesign(e.target.value)));
    $('compare-choice').addEventListener('change', e => {
        const design = chosenDesign(e.target.value);
        page.compare = design ? { design, result: compareResult(design) } : null;
        showCompare();
        drawAll();
        updateComparison();
    });
    $('file-input').addEventListener('change', e => { if (e.target.files.length) readFile(e.target.files[0]); });
    const zone = $('drop-zone');
    zone.addEventListener('dragover', e => { e.preventDefault(); zone.classList.add('over'); });
    zone.addEventListener('dragleave', () => zone.classList.remove('over'));
    zone.addEventListener('drop', e => {
        e.preventDefault();
        zone.classList.remove('over');
        if (e.dataTransfer.files.length) readFile(e.dataTransfer.files[0]);
    });
    $('save-design').addEventListener('click', saveDesign);
    $('engine-input').addEventListener('change', e => {
        if (!e.target.files.length) return;
        const file = e.target.files[0];
        const reader = new FileReader();
        reader.onload = () => openEngineText(file.name, bytesToText(new Uint8Array(reader.result)));
        reader.readAsArrayBuffer(file);
    });
    $('download-engine').addEventListener('click', () => { if (page.engine) download(page.engine.name, page.engine.text); });
    $('download-file').addEventListener('click', () => {
        const file = page.file || { name: 'zovkdat', text: '' };
        download(downloadName(file.name), file.text);
    });
    $('lap-compute').addEventListener('click', computeLap);
    $('undo').addEventListener('click', undoChange);
    $('print-report').addEventListener('click', () => {
        buildReport();
        window.print();
    });
    $('report-paper').addEventListener('change', reportPage);
    window.addEventListener('beforeprint', buildReport);
    $('anchor-compute').addEventListener('click', computeAnchor);
    $('tune-start').addEventListener('click', startTune);
    $('tune-cancel').addEventListener('click', () => {
        if (page.tuneWorker) tuneFinished('cancelled');
    });
    $('tune-take').addEventListener('click', takeTuned);
    $('indicator-compute').addEventListener('click', computeIndicator);
    $('indicator-csv').addEventListener('click', () => { if (page.indicator) download('indicator.csv', page.indicator.csv, 'text/csv'); });
    $('setting-csv').addEventListener('click', () => { if (page.setting && page.setting.csv) download('setting.csv', page.setting.csv, 'text/csv'); });
    $('comparison-csv').addEventListener('click', () => { if (page.comparison) download('compare.csv', page.comparison.csv, 'text/csv'); });
    $('oval-percent').addEventListener('change', e => {
        page.ovalPercent = e.target.checked;
        drawAll();
    });
    $('copy-text').addEventListener('click', () => {
        const text = currentDesignText();
        $('design-text-shown').value = text;
        copyToClipboard(text);
    });
    $('design-text-show').addEventListener('click', () => showDesignText($('design-text-box').value));
    $('design-text-box').addEventListener('keydown', e => {
        if (e.key === 'Enter') showDesignText($('design-text-box').value);
    });
    window.addEventListener('hashchange', openFromAddress);
    $('slide-angle').addEventListener('input', e => setSlideAngle(Number(e.target.value), 'slider'));
    $('slide-angle-value').addEventListener('change', e => {
        const w = parseDecimal(e.target.value);
        setSlideAngle(w === null ? NaN : w, 'text');
    });
    document.addEventListener('keydown', e => {
        const t = e.target;
        if (t && (t.tagName === 'INPUT' || t.tagName === 'SELECT' || t.tagName === 'TEXTAREA')) return;
        if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
            e.preventDefault();
            setSlideAngle(page.slideAngle + (e.key === 'ArrowRight' ? 0.5 : -0.5), 'keys');
        } else if (e.key === ' ') {
            e.preventDefault();
            setPlaying(!page.playing);
        } else if (e.key === 'u' || ((e.ctrlKey || e.metaKey) && e.key === 'z')) {
            e.preventDefault();
            undoChange();
        }
    });
    $('play').addEventListener('click', () => setPlaying(!page.playing));
    $('step').addEventListener('click', () => {
        setPlaying(false);
        page.crank = (page.crank + 2) % 360;
        drawAll();
    });
    $('speed').addEventListener('input', e => { page.speed = Number(e.target.value); });
    $('exhaust-lap').addEventListener('change', e => {
        const value = parseLength(e.target.value);
        if (value === null) {
            $('exhaust-lap-error').textContent = 'not a number';
            return;
        }
        $('exhaust-lap-error').textContent = '';
        const before = page.exhaustLap;
        page.exhaustLap = value;
        if (!analyse(page.edited, null)) page.exhaustLap = before;
    });
    $('valve-offset').addEventListener('change', e => {
        const value = parseDecimal(e.target.value);
        if (value === null) {
            $('valve-offset-error').textContent = 'not a number';
            return;
        }
        $('valve-offset-error').textContent = '';
        const before = page.valveOffset;
        page.valveOffset = value;
        if (!analyse(page.edited, null)) page.valveOffset = before;
    });
    for (const id of ['cutoff-targets', 'cutoff-limit']) $(id).addEventListener('change', updateTables);
    for (const id of ['notch-from', 'notch-to', 'notch-step']) $(id).addEventListener('change', updateTables);
    $('notch-copy').addEventListener('click', copyNotching);
    $('notch-csv').addEventListener('click', () => { if (page.notching) download('notching.csv', page.notching.csv, 'text/csv'); });
    window.addEventListener('resize', drawAll);
}

// The comparison of the design drawn (A) with the one compared (B), as `zovkcal compare` gives it,
// at its default slide angles and the cut-off targets of the page.
function updateComparison() {
    $('comparison-panel').hidden = !page.compare;
    page.comparison = null;
    if (!page.compare || !page.good) return;
    const targets = cutoffTargets();
    const c = page.core.compare(page.good.design, page.compare.design, [], targets.values || []);
    if (c.refused !== undefined) {
        $('comparison-summary').textContent = c.refused;
        return;
    }
    page.comparison = c;
    $('comparison-summary').textContent = 'summary: ' + c.summary;
    for (const name of ['dimensions', 'quantities', 'events', 'cutoffs', 'checks'])
        fillTable($('comparison-' + name), c[name], null);
}

// ---- the tuner: in a worker of its own, so that the page goes on answering ----

// A worker from a Blob of the module's own text and the tune's handler: a page opened from disk
// may not start a worker from a script file beside it. The module's factory is a self-contained
// function (its WebAssembly inlined) whose text is its source.
function tuneWorkerSource() {
    const handler = () => {
        const ready = ZovkCore();
        onmessage = e => ready.then(core => {
            const { design, choices, designLine } = e.data;
            let last = 0;
            const answer = core.tune(design, choices, designLine, (evaluations, best) => {
                const now = Date.now();
                if (now - last >= 20) {
                    last = now;
                    postMessage({ evaluations, best });
                }
            });
            postMessage({ answer });
        });
    };
    return 'var _scriptDir;\nvar ZovkCore = (' + ZovkCore.toString() + ');\n(' + handler.toString() + ')();\n';
}

function tuneChoices() {
    const words = id => $(id).value.split(/[\s,]+/).filter(w => w);
    const choices = { vary: words('tune-vary'), bounds: words('tune-bounds') };
    const cutoffs = words('tune-cutoffs').map(parseDecimal);
    if (cutoffs.some(v => v === null)) return { error: 'the cut-offs are numbers' };
    if (cutoffs.length) choices.cutoffs = cutoffs;
    if ($('tune-gears').value) choices.gears = [$('tune-gears').value];
    if ($('tune-keep-lead').checked) {
        const tolerance = parseDecimal($('tune-lead-tolerance').value);
        if (tolerance === null) return { error: 'the lead tolerance is a number' };
        choices.leadTolerance = tolerance;
    } else {
        choices.noKeepLead = true;
    }
    choices.freeMidGear = $('tune-free-mid-gear').checked;
    const most = parseDecimal($('tune-max-evals').value);
    if (most === null) return { error: 'the evaluations are a number' };
    choices.maxEvals = most;
    return { choices };
}

// Where the design came from, for the answer's first line as the command line has it.
function designSource() {
    const choice = $('design-choice').value;
    const chosen = chosenDesign(choice);
    let source = choice === 'builtin' ? 'built-in design'
        : choice.startsWith('example:') ? `examples, design ${Number(choice.slice(8)) + 1}`
        : choice.startsWith('file:') ? `${page.file.name}, design ${Number(choice.slice(5)) + 1}`
        : 'design text';
    if (chosen && JSON.stringify(chosen) !== JSON.stringify(page.good.design)) source += ', changed on the page';
    return source;
}

function tuneFinished(state) {
    if (page.tuneWorker) page.tuneWorker.terminate();
    page.tuneWorker = null;
    $('tune-start').disabled = false;
    $('tune-cancel').disabled = true;
    $('tune-state').textContent = state;
}

function startTune() {
    if (!page.good || page.tuneWorker) return;
    const asked = tuneChoices();
    $('tune-error').textContent = asked.error || '';
    if (asked.error) return;
    const design = page.good.design;
    const designLine = `design: ${page.core.titleShown(design)} (${designSource()})\n`;
    let worker;
    try {
        // The worker's script is made once and kept: the module's text is large.
        if (!page.tuneWorkerUrl)
            page.tuneWorkerUrl = URL.createObjectURL(new Blob([tuneWorkerSource()], { type: 'text/javascript' }));
        worker = new Worker(page.tuneWorkerUrl);
    } catch (e) {
        $('tune-error').textContent = 'this browser cannot start a worker for the tune: ' + e;
        return;
    }
    page.tuneWorker = worker;
    page.tuneMessages = 0;
    page.tuned = null;
    $('tune-take').disabled = true;
    $('tune-answer').textContent = '';
    $('tune-start').disabled = true;
    $('tune-cancel').disabled = false;
    $('tune-progress').max = asked.choices.maxEvals;
    $('tune-progress').value = 0;
    $('tune-state').textContent = 'tuning: starting';
    worker.onmessage = e => {
        if (page.tuneWorker !== worker) return;
        if (e.data.answer === undefined) {
            ++page.tuneMessages;
            $('tune-progress').value = e.data.evaluations;
            $('tune-state').textContent = `tuning: ${e.data.evaluations} of ${asked.choices.maxEvals} evaluations, ` +
                `best objective ${e.data.best.toPrecision(6)}`;
            return;
        }
        const answer = e.data.answer;
        if (answer.refused !== undefined) {
            tuneFinished('');
            $('tune-error').textContent = answer.refused;
            return;
        }
        $('tune-progress').value = answer.evaluations;
        $('tune-answer').textContent = answer.text;
        page.tuned = answer.found ? answer.tuned : null;
        $('tune-take').disabled = !page.tuned;
        tuneFinished(answer.found ? `done: ${answer.evaluations} evaluations` : 'done: no design within the bounds passes every check');
    };
    worker.onerror = e => {
        tuneFinished('');
        $('tune-error').textContent = 'the tune failed: ' + (e.message || 'an error in its worker');
    };
    worker.postMessage({ design, choices: asked.choices, designLine });
}

function takeTuned() {
    if (!page.tuned) return;
    const tuned = Object.assign({}, page.tuned);
    page.edited = tuned;
    showFields(tuned);
    if (analyse(tuned, null, true)) $('status').textContent = `${page.core.titleShown(tuned)}: the tuned design; save it into the data file to keep it`;
}

// ---- the indicator diagrams ----

function computeIndicator() {
    if (!page.good) return;
    const number = id => $(id).value.trim() === '' ? null : parseLength($(id).value);
    const options = {};
    for (const [id, name] of [['indicator-bore', 'bore'], ['indicator-pressure', 'pressure'],
        ['indicator-back-pressure', 'backPressure'], ['indicator-clearance', 'clearance'], ['indicator-wheel', 'wheel']]) {
        const value = number(id);
        if ($(id).value.trim() !== '' && value === null) {
            $('indicator-error').textContent = `${name}: not a number`;
            return;
        }
        if (value !== null) options[name] = value;
    }
    const targets = cutoffTargets();
    if (targets.values) options.cutoffs = targets.values;
    const answer = page.core.indicator(page.good.design, options, page.exhaustLap);
    if (answer.refused !== undefined) {
        $('indicator-error').textContent = answer.refused.replace('--back-pressure', 'the back pressure')
            .replace('--pressure', 'the steam pressure').replace('--bore', 'the bore').replace('--clearance', 'the clearance')
            .replace('--wheel', 'the wheel');
        return;
    }
    $('indicator-error').textContent = '';
    page.indicator = answer;
    fillTable($('indicator'), answer.table, null);
    $('indicator-csv').disabled = false;
}

// ---- the report for printing, laid out as the native program's ----

// A table of the module's as a report table: its columns from `from` to `to` (the key columns
// `keep` first), so that a wide table goes on paper in two parts, never cut.
function tablePart(data, keep, from, to) {
    const pick = list => [...list.slice(0, keep), ...list.slice(from, to)];
    return { upper: pick(data.upper), lower: pick(data.lower), rows: data.rows.map(pick) };
}

function reportTable(parent, heading, data, marks, wide) {
    const block = parent.appendChild(document.createElement('div'));
    block.className = 'report-block';
    block.appendChild(document.createElement('h3')).textContent = heading;
    const table = block.appendChild(document.createElement('table'));
    table.className = wide ? 'figures wide' : 'figures';
    fillTable(table, data, marks);
    return table;
}

function reportWords(parent, words) {
    if (!words.length) return;
    const list = parent.appendChild(document.createElement('p'));
    list.className = 'words';
    list.textContent = words.join('; ');
}

// The paper and its side: landscape, since the events table is wide.
function reportPage() {
    let style = $('report-page-style');
    if (!style) {
        style = document.head.appendChild(document.createElement('style'));
        style.id = 'report-page-style';
    }
    style.textContent = `@page { size: ${$('report-paper').value} landscape; margin: 10mm; }`;
}

// The title block, the drawings at the slide angle shown, the events at the default slide angles
// (in two parts: both ends' events, then the die block's and the valve's travel), the cut-off table,
// the dimensions and the angle checks, with the imbalances in words as the report says them.
function buildReport() {
    if (!page.good) return;
    reportPage();
    const { design, derived } = page.good;
    const title = $('report-title');
    title.textContent = '';
    title.appendChild(document.createElement('h2')).textContent = `${page.core.titleShown(design)}: outside Joy valve gear`;
    const lines = title.appendChild(document.createElement('p'));
    lines.className = 'title-lines';
    lines.textContent = `${designSource()}; drawn at slide angle ${page.core.numberText(page.good.angle, 3)} degrees; ` +
        `mid gear ${derived.wMidText.trim()} degrees, lead ${page.core.numberText(derived.lead, 6)}; ` +
        `design text: ${currentDesignText()}`;

    const drawings = $('report-drawings');
    drawings.textContent = '';
    for (const [id, whole] of [['gear', true], ['oval', false], ['travel', false]]) {
        const img = drawings.appendChild(document.createElement('img'));
        img.src = $(id).toDataURL('image/png');
        img.alt = $(id).getAttribute('aria-label');
        if (whole) img.className = 'whole';
    }

    const tables = $('report-tables');
    tables.textContent = '';
    const events = page.core.events(design, page.core.defaultAngles(design), page.exhaustLap, page.valveOffset);
    if (events.refused === undefined) {
        // Slide angle and direction, then each end's figures, then the travel columns.
        const ends = 2 + 2 * (events.rows.length ? Object.keys(events.rows[0].figures.front).length : 0);
        const marks = eventMarks(events);
        reportTable(tables, 'Valve events: both cylinder ends', tablePart(events.table, 2, 2, ends), marks, true);
        reportTable(tables, 'Valve events: the die block and the valve', tablePart(events.table, 2, ends, events.table.lower.length), null, true);
        reportWords(tables, events.rows.flatMap(r => r.imbalance.words));
    }
    const targets = cutoffTargets();
    const cut = targets.values ? page.core.cutoffs(design, targets.values, targets.limit) : null;
    if (cut && cut.refused === undefined) {
        reportTable(tables, 'Slide angle for each cut-off', cut.table, marksOf(cut.marked, cut.imbalance), false);
        reportWords(tables, cut.imbalance.flatMap(f => f.words));
    }
    const dimensions = { upper: ['', '', ''], lower: ['dimension', 'value', 'what it is'], rows: [] };
    for (const field of page.fields)
        dimensions.rows.push([field.name, field.name === 'slide' ? String(design.slide) : page.core.numberText(design[field.name], 6), field.meaning]);
    // The dimensions and the angle checks side by side, as the native report sets them.
    const pair = tables.appendChild(document.createElement('div'));
    pair.className = 'report-pair';
    reportTable(pair, 'Dimensions', dimensions, null, false);
    const checks = { upper: ['', '', '', '', ''], lower: ['check', 'measure', 'value', 'limit', 'result'], rows: [] };
    for (const c of derived.checks)
        checks.rows.push([c.name, c.measure, c.text, c.limitText, c.passes ? 'pass' : 'fails: ' + c.warning]);
    reportTable(pair, 'Angle checks', checks, null, false);
}

function showCompare() {
    const wrap = $('compare-row-wrap');
    wrap.hidden = !page.compare;
    if (!page.compare) return;
    const result = page.compare.result;
    if (result.table) showEventsRow($('compare-row'), result, null);
    else $('compare-row').textContent = result.failure ? result.failure.text : '';
}

ZovkCore().then(core => {
    page.core = core;
    page.fields = core.fieldTable();
    page.builtIn = core.defaultDesign();
    page.examples = core.readDataText(ZOVK_EXAMPLES).designs;
    buildFields();
    fillChoices('builtin');
    wireControls();
    $('slide-angle-value').value = core.numberText(0, 3);
    $('cutoff-targets').value = core.defaultCutoffTargets().join(' ');
    if (!openFromAddress()) takeDesign(page.builtIn);
    requestAnimationFrame(frame);
    document.body.dataset.ready = 'yes';
}).catch(e => {
    $('status').textContent = 'The core could not be loaded: ' + e;
});
