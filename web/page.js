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

// The engine file, read strictly as --engine reads it; the page keeps it to save it again.
function openEngineText(name, text) {
    const read = page.core.readEngine(text, name);
    if (read.error !== undefined) {
        page.engine = null;
        $('engine-state').textContent = read.error;
        $('download-engine').disabled = true;
        return;
    }
    page.engine = { name, text: read.text };
    $('engine-state').textContent = `${name}: ${read.names} name${read.names === 1 ? '' : 's'} given, ` +
        (read.unit ? `lengths in ${read.unit}` : 'no unit (a drawing at 1:1 needs one)');
    $('download-engine').disabled = false;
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
        const error = document.createElement('span');
        error.className = 'field-error';
        error.id = 'error-' + field.name;
        cell.append(error);
        row.insertCell().textContent = field.meaning;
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

function clearFieldErrors() {
    for (const field of page.fields) $('error-' + field.name).textContent = '';
}

function fieldChanged(name, finished) {
    const input = $('field-' + name);
    const error = $('error-' + name);
    const value = name === 'slide' ? Number(input.value) : parseDecimal(input.value);
    if (value === null) {
        error.textContent = 'not a number';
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
        error.textContent = 'the anchor-link solution for a zero ' + name + ' is in the native program\'s design dialogue';
        return;
    }
    page.edited = candidate;
    analyse(candidate, name);
}

function computeLap() {
    const opening = parseDecimal($('lap-opening').value), wanted = parseDecimal($('lap-lead').value),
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
    analyse(page.edited, 'lap');
}

function takeDesign(design) {
    page.edited = Object.assign({}, design);
    showFields(design);
    $('save-title').value = '';
    $('save-state').textContent = '';
    analyse(page.edited, null);
}

// ---- one change: the module's figures for the design and slide angle, then the drawings ----

// Analyses `design` at the slide angle asked for; on success it becomes the design in use and
// everything is redrawn, otherwise the reason goes beside the field `source` (or the slide angle)
// and the last good drawing, figures and tables stay.
function analyse(design, source) {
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
    page.good = { design, derived, result, angle: page.slideAngle };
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
    add('lead', page.core.numberText(derived.lead, 6), 'af * mh / gh - lap');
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

function updateTables() {
    if (!page.good) return;
    const design = page.good.design;
    const notch = notchingAngles();
    $('notch-error').textContent = notch.error || '';
    if (notch.angles) {
        page.notching = page.core.events(design, notch.angles, page.exhaustLap, page.valveOffset);
        fillTable($('notching'), page.notching.table, eventMarks(page.notching));
    }
    const targets = cutoffTargets();
    $('cutoff-error').textContent = targets.error || '';
    if (!targets.values) return;
    const cut = page.core.cutoffs(design, targets.values, targets.limit);
    if (cut.refused !== undefined) {
        $('cutoff-error').textContent = cut.refused;
        return;
    }
    fillTable($('cutoffs'), cut.table, marksOf(cut.marked, cut.imbalance));
    const sensitivity = page.core.sensitivity(design, [page.good.angle]);
    if (sensitivity.table) fillTable($('sensitivity'), sensitivity.table, null);
    const list = $('cutoff-words');
    list.textContent = '';
    for (const f of cut.imbalance)
        for (const w of f.words) list.appendChild(document.createElement('li')).textContent = w;
}

function copyNotching() {
    if (!page.notching) return;
    const text = page.notching.table.text;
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

function drawOval() {
    const { g, width, height } = setupCanvas($('oval'));
    if (!page.good) return;
    const { design, result } = page.good;
    const ymax = valveRange();
    const box = diagramBox(width, height, -1, 1, ymax);
    // Tenths of the stroke.
    g.strokeStyle = colours.grid;
    g.lineWidth = 1;
    g.font = '11px sans-serif';
    g.fillStyle = colours.text;
    for (let t = 0; t <= 10; ++t) {
        const [x] = box.map(-1 + t / 5, 0);
        g.beginPath(); g.moveTo(x, box.top); g.lineTo(x, box.bottom); g.stroke();
        g.fillText(String(t * 10), x - 6, height - 10);
    }
    lapLines(g, box, design, -1, 1);
    const ab = design.ab;
    if (page.compare && page.compare.result && page.compare.result.valtrav) {
        const other = page.compare.result, otherAb = page.compare.design.ab;
        curve(g, box, k => other.pistrav[k] / otherAb, other.valtrav, colours.compare);
    }
    curve(g, box, k => result.pistrav[k] / ab, result.valtrav, colours.gear);
    const k = Math.min(page.crank, 360);
    const [mx, my] = box.map(result.pistrav[k] / ab, result.valtrav[k]);
    g.fillStyle = colours.marker;
    g.beginPath(); g.arc(mx, my, 4, 0, 2 * Math.PI); g.fill();
    g.fillText('per cent of stroke', box.right - 100, box.top + 10);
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
        download(file.name, file.text);
    });
    $('lap-compute').addEventListener('click', computeLap);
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
        const value = parseDecimal(e.target.value);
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
    takeDesign(page.builtIn);
    requestAnimationFrame(frame);
    document.body.dataset.ready = 'yes';
}).catch(e => {
    $('status').textContent = 'The core could not be loaded: ' + e;
});
