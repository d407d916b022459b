// The page's module under node against the native program of the same build: the events, cut-off
// and sensitivity CSV of every design of the example designs and of the test fixtures (the events
// at mid gear and -25 to 25 by 5 and a notching table from -30 to 30 by 0.5 degree, the sensitivity
// at 10 and -10 degrees) must equal the native CSV to the last printed digit. A figure may differ by one unit of its last digit only where
// the native figure, as its JSON gives it in full, sits on the rounding boundary; each such figure
// is listed. A data file read and written back by the module is byte for byte the file, and a
// design saved into a file with an unreadable tail lands where the native program's save puts it.
//   node module_test.js ZOVKCAL WEB_DIR SOURCE_DIR SCRATCH_DIR
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const [zovkcal, webDir, sourceDir, scratch] = process.argv.slice(2);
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
    // And at the end of a file that reads whole, after a line end it lacks.
    const whole = fs.readFileSync(designFiles[0], 'latin1').replace(/\n$/, '');
    assert.strictEqual(core.saveIntoText(whole, saved).text, whole + '\n' + core.recordText(saved));

    // What the command line refuses, the module refuses with the same reason, and computes nothing.
    const builtIn = core.defaultDesign();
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
