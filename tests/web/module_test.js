// The page's module under node against the native program of the same build. The comparison, the
// indicator figures, the setting sheet and the tuner (the default set on the built-in design and
// two examples, chosen settings on a third) give the native CSV and answer byte for byte, a tuned
// design saved is the record the native --save writes, and the anchor-link solution is the live
// view's. The events, cut-off and sensitivity CSV of every design of the example designs and of the test fixtures (the events
// at mid gear and -25 to 25 by 5 and a notching table from -30 to 30 by 0.5 degree, the sensitivity
// at 10 and -10 degrees) must equal the native CSV to the last printed digit. A figure may differ by one unit of its last digit only where
// the native figure, as its JSON gives it in full, sits on the rounding boundary; each such figure
// is listed. A data file read and written back by the module is byte for byte the file, and a
// design saved into a file with an unreadable tail lands where the native program's save puts it,
// with the file's own line ends (CRLF or LF).
//   node module_test.js ZOVKCAL WEB_DIR SOURCE_DIR SCRATCH_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [zovkcal, webDir, sourceDir, scratch] = process.argv.slice(2);
fs.mkdirSync(scratch, { recursive: true });
const ZovkCore = require(path.resolve(webDir, 'zovkcore.js'));

// The example designs, the analysis tests' designs (one that fails past 25 degrees, a straight slide,
// one that never closes) and a file with a byte beyond ASCII in a title and an unreadable tail.
const designFiles = [
    path.join(sourceDir, 'examples', 'zovkdat'),
    path.join(sourceDir, 'tests', 'data', 'analysis_designs'),
    path.join(sourceDir, 'tests', 'web', 'designs_with_tail'),
];

// The native program's answer; status 1 (a slide angle at which the gear fails) is an answer too.
function native(args) {
    try {
        return execFileSync(zovkcal, args, { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (e) {
        if (e.status === 1) return e.stdout;
        throw e;
    }
}

// True when `value` lies within a few units of the last place of half a unit of its sixth decimal:
// printf's and the module's rounding may then part by one unit.
function onBoundary(value) {
    const scaled = Math.abs(value) * 1e6;
    return Math.abs(scaled - Math.floor(scaled) - 0.5) < 1e-6;
}

const boundary = [];

// Compares two CSV texts field by field; `exact` gives the native figures in full, row by row.
function compareCsv(what, moduleCsv, nativeCsv, exactRows) {
    const mine = moduleCsv.split('\n'), theirs = nativeCsv.split('\n');
    assert.strictEqual(mine.length, theirs.length, `${what}: line count`);
    for (let i = 0; i < mine.length; ++i) {
        if (mine[i] === theirs[i]) continue;
        const a = mine[i].split(','), b = theirs[i].split(',');
        assert.strictEqual(a.length, b.length, `${what} line ${i + 1}: ${mine[i]} against ${theirs[i]}`);
        for (let f = 0; f < a.length; ++f) {
            if (a[f] === b[f]) continue;
            const exact = exactRows && exactRows[i - 1] ? exactRows[i - 1][f] : undefined;
            const oneUnit = Math.abs(Number(a[f]) - Number(b[f])) < 1.5e-6;
            assert.ok(oneUnit && typeof exact === 'number' && onBoundary(exact),
                      `${what} line ${i + 1} field ${f + 1}: module ${a[f]}, native ${b[f]}`);
            boundary.push(`${what} line ${i + 1} field ${f + 1}: module ${a[f]}, native ${b[f]} (${exact})`);
        }
    }
}

// The native figures in full, in the order of the CSV fields, from the JSON answers.
function exactEvents(json) {
    return JSON.parse(json).rows.map(r => {
        const fields = [r.slide_angle, r.direction];
        for (const end of ['front', 'back'])
            for (const v of Object.values(r[end])) fields.push(v);
        fields.push(r.max_die);
        return fields;
    });
}
function exactSensitivity(json) {
    return JSON.parse(json).rows.map(r => [r.slide_angle, r.dimension, r.value, r.d_front_lead, r.d_front_port,
                                           r.d_front_cutoff, r.d_back_lead, r.d_back_port, r.d_back_cutoff,
                                           r.d_imbalance, r.note]);
}
function exactCutoffs(json) {
    return JSON.parse(json).rows.map(r => Object.values(r));
}

ZovkCore().then(core => {
    let compared = 0;
    const builtIn = core.defaultDesign();
    for (const file of designFiles) {
        const text = fs.readFileSync(file, 'latin1');
        const read = core.readDataText(text);
        assert.ok(read.designs.length > 0, file);

        // Read and written back: each record as the module writes it, then the unread part.
        const written = read.designs.map(d => core.recordText(d)).join('') + read.unread;
        assert.strictEqual(written, text, `${file}: written back`);

        read.designs.forEach((design, k) => {
            const what = `${path.basename(file)} design ${k + 1}`;
            const base = ['--file', file, '--design', String(k + 1)];
            const notching = [];
            for (let i = 0; i <= 120; ++i) notching.push(-30 + i * 0.5);
            for (const [label, angles, args, offset] of [
                ['events', core.defaultAngles(design), [], 0],
                ['notching', notching, ['--range', '-30:30:0.5'], 0],
                ['valve offset', notching, ['--range', '-30:30:0.5', '--valve-offset', '0.012'], 0.012],
            ]) {
                const mine = core.events(design, angles, 0, offset);
                assert.ok(!mine.refused, `${what}: ${mine.refused}`);
                compareCsv(`${what} ${label}`, mine.csv, native(['events', ...base, ...args, '--format', 'csv']),
                           exactEvents(native(['events', ...base, ...args, '--format', 'json'])));
                ++compared;
            }
            const sens = core.sensitivity(design, [10, -10]);
            compareCsv(`${what} sensitivity`, sens.csv,
                       native(['sensitivity', ...base, '--angles', '10,-10', '--format', 'csv']),
                       exactSensitivity(native(['sensitivity', ...base, '--angles', '10,-10', '--format', 'json'])));
            ++compared;
            const cut = core.cutoffs(design, core.defaultCutoffTargets(), 30);
            compareCsv(`${what} cutoff`, cut.csv, native(['cutoff', ...base, '--format', 'csv']),
                       exactCutoffs(native(['cutoff', ...base, '--format', 'json'])));
            ++compared;
        });
    }

    // compare, indicator and setting: the module's CSV is the native CSV byte for byte, and its
    // text answer the native one after the lines that name the designs. The designs: the examples
    // against each other and against themselves changed.
    const examples = designFiles[0];
    const exampleDesigns = core.readDataText(fs.readFileSync(examples, 'latin1')).designs;
    const afterHead = (text, lines) => text.split('\n').slice(lines).join('\n');
    for (const [a, b, extra] of [[1, 1, []], [1, 2, []], [3, 4, ['--angles', '-20,0,12.5', '--cutoffs', '15,75']]]) {
        const angles = extra.length ? [-20, 0, 12.5] : [], targets = extra.length ? [15, 75] : [];
        const changedB = Object.assign({}, exampleDesigns[b - 1]);
        const withSet = a === b ? ['--with-set', 'cd=' + (changedB.cd * 1.02).toFixed(6)] : [];
        if (a === b) changedB.cd = Number((changedB.cd * 1.02).toFixed(6));
        const mine = core.compare(exampleDesigns[a - 1], changedB, angles, targets);
        assert.ok(!mine.refused, mine.refused);
        const args = ['compare', '--file', examples, '--design', String(a), '--with', String(b), ...withSet, ...extra];
        assert.strictEqual(mine.csv, native([...args, '--format', 'csv']), `compare ${a} with ${b}: CSV`);
        assert.strictEqual(mine.text, afterHead(native(args), 2), `compare ${a} with ${b}: text`);
        ++compared;
    }
    const steam = { bore: 11.5, pressure: 174.7, backPressure: 17.7 };
    const steamArgs = ['--bore', '11.5', '--pressure', '174.7', '--back-pressure', '17.7'];
    for (const [k, options, args] of [
        [1, steam, []],
        [3, Object.assign({ wheel: 60, clearance: 6, cutoffs: [20, 40], gears: ['backward'] }, steam),
         ['--wheel', '60', '--clearance', '6', '--cutoffs', '20,40', '--gears', 'backward']],
        [4, Object.assign({ angles: [-15, 5, 25] }, steam), ['--angles', '-15,5,25']],
    ]) {
        const mine = core.indicator(exampleDesigns[k - 1], options, 0);
        assert.ok(!mine.refused, mine.refused);
        const base = ['indicator', '--file', examples, '--design', String(k), ...steamArgs, ...args];
        assert.strictEqual(mine.csv, native([...base, '--format', 'csv']), `indicator of design ${k}: CSV`);
        assert.strictEqual(mine.text, native(base), `indicator of design ${k}: text`);
        ++compared;
    }
    for (const [k, angles] of [[1, []], [2, []], [3, [14, -9]], [4, []]]) {
        const mine = core.setting(exampleDesigns[k - 1], angles);
        assert.ok(!mine.refused, mine.refused);
        const base = ['setting', '--file', examples, '--design', String(k),
                      ...(angles.length ? ['--angles', angles.join(',')] : [])];
        assert.strictEqual(mine.csv, native([...base, '--format', 'csv']), `setting of design ${k}: CSV`);
        assert.strictEqual(mine.text, afterHead(native(base), 1), `setting of design ${k}: text`);
        ++compared;
    }
    // Refusals as the command line words them.
    assert.strictEqual(core.indicator(exampleDesigns[0], { bore: 11.5, pressure: 174.7 }, 0).refused,
                       '--back-pressure is needed');
    assert.strictEqual(core.setting(exampleDesigns[0], [14]).refused,
                       '--angles takes two slide angles: full forward gear, then full backward gear');

    // The tuner: the default set on the built-in design and two examples, and chosen settings on a
    // third; the module's answer is the native one after its first line, and the tuned design saved
    // into the data file is the record the native --save writes, byte for byte.
    const titled = (d, title) => Object.assign({}, d, { name: title });
    for (const [what, design, args, choices] of [
        ['the built-in design', builtIn, ['--design', 'default'], {}],
        ['example 2', exampleDesigns[1], ['--file', examples, '--design', '2'], {}],
        ['example 3', exampleDesigns[2], ['--file', examples, '--design', '3'], {}],
        ['example 4 with choices', exampleDesigns[3], ['--file', examples, '--design', '4', '--vary', 'cd,dg,gh',
          '--cutoffs', '30,60', '--gears', 'forward', '--bounds', 'cd=450:560', '--lead-tolerance', '5',
          '--max-evals', '200'],
         { vary: ['cd', 'dg', 'gh'], cutoffs: [30, 60], gears: ['forward'], bounds: ['cd=450:560'],
           leadTolerance: 5, maxEvals: 200 }],
    ]) {
        let calls = 0, last = 0;
        const mine = core.tune(design, choices, '', (evaluations, best) => {
            ++calls;
            assert.ok(evaluations > last && Number.isFinite(best), `${what}: progress ${evaluations} ${best}`);
            last = evaluations;
        });
        assert.ok(!mine.refused, `${what}: ${mine.refused}`);
        assert.strictEqual(calls, mine.evaluations, `${what}: one progress call an evaluation`);
        assert.strictEqual(mine.text, afterHead(native(['tune', ...args]), 1), `${what}: tune's answer`);
        if (mine.found) {
            const copy = path.join(scratch, 'tuned_' + calls);
            const fileArgs = args[0] === '--file' ? args : ['--file', copy, ...args];
            const start = args[0] === '--file' ? fs.readFileSync(examples, 'latin1') : '';
            fs.writeFileSync(copy, start, 'latin1');
            native(['tune', ...fileArgs.map(a => a === examples ? copy : a), '--save', 'Tuned_here']);
            assert.strictEqual(core.saveIntoText(start, titled(mine.tuned, 'Tuned_here')).text,
                               fs.readFileSync(copy, 'latin1'), `${what}: the saved record`);
        }
        ++compared;
    }
    for (const [choices, reason] of [
        [{ vary: ['pw'] }, "--vary: 'pw' is not a dimension the tuner can move"],
        [{ noKeepLead: true, leadTolerance: 3 }, '--no-keep-lead lets the leads go, so it does not go with --lead-tolerance'],
        [{ maxEvals: 0 }, '--max-evals must be from 1 to 100000, not 0'],
        [{ bounds: ['cd=30:35'] }, '--bounds cd=30:35 does not hold the starting value cd=21.25'],
    ])
        assert.ok(core.tune(builtIn, choices, '', null).refused.startsWith(reason), reason);

    // The anchor-link solution: the built-in design's af and at entered as zero, for its own lead,
    // gives the figures the live view's `0` gives (its transcript's message, six decimals).
    for (const computeAt of [false, true]) {
        const lead = core.derived(builtIn).lead;
        const mine = core.anchorSolution(builtIn, computeAt, lead);
        assert.ok(!mine.refused, mine.refused);
        const script = path.join(scratch, 'anchor_view.txt');
        const keys = computeAt ? 'key Up 6\n' : 'key Up 11\n';
        fs.writeFileSync(script, keys + 'key 0\ntext ' + lead.toFixed(6) + '\nkey Return\n');
        const transcript = path.join(scratch, 'anchor_transcript.txt');
        execFileSync(zovkcal, ['view', '--design', 'default', '--headless', '--transcript', transcript],
                     { input: fs.readFileSync(script), stdio: ['pipe', 'ignore', 'pipe'] });
        const messages = fs.readFileSync(transcript, 'latin1').split('\n').filter(l => l.startsWith('message '));
        assert.ok(messages.some(m => m.includes(mine.text)), `anchor solution ${computeAt ? 'with at' : ''}: ` +
                  `${mine.text}\nview: ${messages.join(' | ')}`);
        ++compared;
    }
    assert.ok(core.anchorSolution(Object.assign({}, builtIn, { gh: 0.5, dg: 30 }), false, 0.1).refused);

    // A design saved into a file whose reading stops at a record that is not whole goes in front
    // of it, as the native program's save puts it; the records before it and the tail keep their
    // bytes.
    const tailFile = designFiles[2];
    const original = fs.readFileSync(tailFile, 'latin1');
    fs.mkdirSync(scratch, { recursive: true });
    const copy = path.join(scratch, 'designs_with_tail');
    fs.writeFileSync(copy, original, 'latin1');
    native(['tune', '--file', copy, '--design', '1', '--vary', 'mh', '--max-evals', '3', '--save', 'Saved_by_tune']);
    const savedNatively = fs.readFileSync(copy, 'latin1');
    const reread = core.readDataText(savedNatively);
    const saved = reread.designs[reread.designs.length - 1];
    assert.strictEqual(saved.name, 'Saved_by_tune');
    const placed = core.saveIntoText(original, saved);
    assert.strictEqual(placed.text, savedNatively, 'save in front of the unreadable tail');
    assert.strictEqual(placed.number, reread.designs.length);
    // The same save into the file written with CRLF line ends: the native program and the module
    // both put the record in with CRLF.
    const crlfCopy = path.join(scratch, 'designs_with_tail_crlf');
    const crlfOriginal = original.replace(/\n/g, '\r\n');
    fs.writeFileSync(crlfCopy, crlfOriginal, 'latin1');
    native(['tune', '--file', crlfCopy, '--design', '1', '--vary', 'mh', '--max-evals', '3', '--save', 'Saved_by_tune']);
    const crlfSaved = fs.readFileSync(crlfCopy, 'latin1');
    assert.strictEqual(crlfSaved, savedNatively.replace(/\n/g, '\r\n'), 'native save into a CRLF file');
    assert.strictEqual(core.saveIntoText(crlfOriginal, saved).text, crlfSaved, 'module save into a CRLF file');
    // And at the end of a file that reads whole, after a line end it lacks.
    const whole = fs.readFileSync(designFiles[0], 'latin1').replace(/\n$/, '');
    assert.strictEqual(core.saveIntoText(whole, saved).text, whole + '\n' + core.recordText(saved));

    // What the command line refuses, the module refuses with the same reason, and computes nothing.
    for (const [what, answer, reason] of [
        ['slide kind 2', core.events(Object.assign({}, builtIn, { slide: 2 }), [10], 0, 0),
         'the slide is 1 (straight) or -1 (curved), not 2'],
        ['a dimension not a number', core.slideAngle(Object.assign({}, builtIn, { cd: NaN }), 10, 0, 0), 'cd is not a finite number'],
        ['a slide angle not a number', core.events(builtIn, [10, NaN], 0, 0), 'slide angles must be finite numbers'],
        ['a valve offset not a number', core.events(builtIn, [10], 0, NaN), 'the valve offset must be a finite number'],
        ['a target of 0', core.cutoffs(builtIn, [25, 0], 30), 'a target cut-off is above 0 and at most 100 per cent, not 0'],
        ['a limit of 91', core.cutoffs(builtIn, [25], 91), 'the limit must be above 0 and at most 90 degrees'],
    ]) {
        assert.strictEqual(answer.refused, reason, what);
        assert.strictEqual(answer.csv, undefined, what);
    }

    // An engine file reads as --engine reads it: the example whole, saved as the program writes it
    // (which reads back the same), and a bad line refused with the command line's words.
    const engineText = fs.readFileSync(path.join(sourceDir, 'examples', 'lynton.engine'), 'latin1');
    const engine = core.readEngine(engineText, 'lynton.engine');
    assert.strictEqual(engine.error, undefined, engine.error);
    assert.strictEqual(engine.unit, 'in');
    assert.strictEqual(core.readEngine(engine.text, 'again').text, engine.text);
    const badEngine = path.join(scratch, 'bad.engine');
    fs.writeFileSync(badEngine, 'unit = in\nflange_depth = -1\n', 'latin1');
    let refusal = '';
    try {
        execFileSync(zovkcal, ['clearance', '--design', 'default', '--engine', badEngine], { encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
    } catch (e) {
        refusal = e.stderr;
    }
    assert.strictEqual('zovkcal: ' + core.readEngine('unit = in\nflange_depth = -1\n', badEngine).error + '\n', refusal);

    for (const line of boundary) console.log('on a rounding boundary: ' + line);
    console.log(`${compared} tables equal to the native program's, ${boundary.length} figures on a rounding boundary`);
}).catch(e => {
    console.error(e.stack || String(e));
    process.exit(1);
});
