// Writing the scene through dxflib. dxflib writes to a named file, so the text is written to a
// private file of the temporary folder and read back, and the caller puts it in place as it puts a
// report.
#include "report/dxf_drawing.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <unistd.h>

#include <dxflib/dl_dxf.h>

#include "report/report.h"

namespace {

constexpr double pin_circle = 0.02;  // of the crank radius: the pins' circles
constexpr int dxf_units_inches = 1, dxf_units_millimetres = 4;  // $INSUNITS

// The tables and blocks every DXF reader expects before the entities, as dxflib's own writer sets them out.
void write_head(DL_Dxf& dxf, DL_WriterA& dw, LengthUnit unit)
{
    // writeHeader leaves the header section open, so the two variables below still land in it;
    // sectionEnd closes it.
    dxf.writeHeader(dw);
    dw.dxfString(9, "$INSUNITS");
    // Any unit other than inches is labelled millimetres, which is why the caller must pass one of
    // the two. The unit only labels the file: coordinates are written unscaled.
    dw.dxfInt(70, unit == LengthUnit::in ? dxf_units_inches : dxf_units_millimetres);
    dw.dxfString(9, "$MEASUREMENT");
    dw.dxfInt(70, unit == LengthUnit::in ? 0 : 1);
    dw.sectionEnd();
    dw.sectionTables();
    dxf.writeVPort(dw);
    // The number announced must match the linetypes written before tableEnd, here three.
    dw.tableLinetypes(3);
    dxf.writeLinetype(dw, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(dw, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    dw.tableEnd();
    // One more than the named layers, for the layer "0" written first: eight names announce nine.
    dw.tableLayers(static_cast<int>(std::size(dxf_layers)) + 1);
    dxf.writeLayer(dw, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    // Colour numbers in step with dxf_layers, so LINKS gets 5 and ENVELOPE 4. A layer added there
    // needs a colour here, or the loop reads past the end of this array.
    const int colours[] = {5, 1, 8, 3, 7, 2, 6, 4};
    for (std::size_t k = 0; k < std::size(dxf_layers); ++k)
        dxf.writeLayer(dw, DL_LayerData(dxf_layers[k], 0), DL_Attributes("", colours[k], 0, "CONTINUOUS", 1.0));
    dw.tableEnd();
    dw.tableStyle(1);
    dxf.writeStyle(dw, DL_StyleData("standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", ""));
    dw.tableEnd();
    dxf.writeView(dw);
    dxf.writeUcs(dw);
    dw.tableAppid(1);
    dxf.writeAppid(dw, "ACAD");
    dw.tableEnd();
    dxf.writeDimStyle(dw, 1, 1, 1, 1, 1);
    // This call opens the block record table but does not close it, hence the tableEnd after it.
    dxf.writeBlockRecord(dw);
    dw.tableEnd();
    dw.sectionEnd();
    dw.sectionBlocks();
    // The blocks are opened and closed empty; the drawing itself goes into the entities section.
    dxf.writeBlock(dw, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Model_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space");
    dxf.writeBlock(dw, DL_BlockData("*Paper_Space0", 0, 0.0, 0.0, 0.0));
    dxf.writeEndBlock(dw, "*Paper_Space0");
    dw.sectionEnd();
}

// Colour 256 means "by layer" in DXF, as BYLAYER does for the linetype, so recolouring a layer in
// the CAD program recolours everything on it.
DL_Attributes on(const char* layer) { return DL_Attributes(layer, 256, 0, "BYLAYER", 1.0); }

// Writes the scene in gear-frame coordinates with z at 0. No axis is turned, since y grows upwards
// in DXF too. The entities section must already be open.
void write_entities(DL_Dxf& dxf, DL_WriterA& dw, const EngineScene& scene)
{
    const GearPose& pose = scene.pose;
    const locodata& d = scene.design;
    const EngineLayout& l = scene.layout;
    const auto line = [&](const char* layer, Point a, Point b) {
        dxf.writeLine(dw, DL_LineData(a.x, a.y, 0, b.x, b.y, 0), on(layer));
    };
    const auto polyline = [&](const char* layer, const std::vector<Point>& points, bool closed, double width) {
        // The vertex count goes out ahead of the vertices, so exactly that many must follow before
        // the end call. The closed flag joins the last point to the first without repeating it.
        dxf.writePolyline(dw, DL_PolylineData(static_cast<int>(points.size()), 0, 0, closed ? 1 : 0), on(layer));
        for (const Point& p : points)
            dxf.writeVertex(dw, DL_VertexData(p.x, p.y, 0, 0));
        (void)width;
        dxf.writePolylineEnd(dw);
    };

    // The links at the drawn pose, as draw_linkage draws them.
    line("LINKS", pose.a, pose.b);
    line("LINKS", pose.c, pose.b);
    line("LINKS", pose.d, pose.g);
    line("LINKS", pose.g, pose.f);
    line("LINKS", pose.g, pose.m);
    // m and n coincide when the lever has no offset arm, and the line would then have no length.
    if (pose.m.x != pose.n.x || pose.m.y != pose.n.y) line("LINKS", pose.m, pose.n);
    line("LINKS", pose.n, pose.p);
    // With a crank radius of 12 the circles have a radius of 0.24, so the pins keep their
    // proportion to the gear whatever the unit.
    for (const Point& pin : {pose.a, pose.b, pose.c, pose.d, pose.f, pose.g, pose.h, pose.m, pose.n, pose.p})
        dxf.writeCircle(dw, DL_CircleData(pin.x, pin.y, 0, pin_circle * d.ab), on("PINS"));

    const DrawnSlide slide = drawn_slide(d, pose.slide_angle);
    if (slide.curved)
        dxf.writeArc(dw, DL_ArcData(slide.centre.x, slide.centre.y, 0, slide.radius, slide.from, slide.to),
                     on("SLIDE"));
    else
        line("SLIDE", slide.top, slide.bottom);

    // A path with fewer than two points has no line to draw.
    for (const EngineScene::Path& path : scene.paths)
        if (path.points.size() >= 2) polyline("PATHS", path.points, false, 0);

    for (const EngineWheel& wheel : l.wheels) {
        dxf.writeCircle(dw, DL_CircleData(wheel.centre.x, wheel.centre.y, 0, wheel.radius), on("WHEELS"));
        if (wheel.flange > wheel.radius)
            dxf.writeCircle(dw, DL_CircleData(wheel.centre.x, wheel.centre.y, 0, wheel.flange), on("WHEELS"));
    }
    // The rail, gauge and frame lines have no length of their own in the layout, so they run the
    // width of the whole scene.
    const GearExtent e = scene_extent(scene);
    for (const std::optional<double>& y : {l.rail, l.gauge})
        if (y) line("RAIL", {e.min_x, *y}, {e.max_x, *y});
    for (const std::optional<double>& y : {l.frame_top, l.frame_bottom})
        if (y) line("FRAME", {e.min_x, *y}, {e.max_x, *y});
    // Top and bottom bar, joined at bars_end only; the other end stays open.
    if (l.bars) {
        line("FRAME", {l.bars_start, l.bars_top}, {l.bars_end, l.bars_top});
        line("FRAME", {l.bars_start, l.bars_bottom}, {l.bars_end, l.bars_bottom});
        line("FRAME", {l.bars_end, l.bars_bottom}, {l.bars_end, l.bars_top});
    }
    if (l.crosshead) {
        // The crosshead is measured from c, so it stands where the drawn pose puts it.
        const double x0 = pose.c.x - l.crosshead_back, x1 = pose.c.x + l.crosshead_front;
        polyline("FRAME",
                 {{x0, l.crosshead_bottom}, {x1, l.crosshead_bottom}, {x1, l.crosshead_top}, {x0, l.crosshead_top}},
                 true, 0);
    }
    // The envelope: each link as a band of the link width (a polyline of constant width), at every
    // envelope_crank_step degrees of every envelope_angle_step-th slide angle of the sweep and of
    // full forward gear, which keeps the file small while the bands still overlap into the region.
    const std::size_t per_pose = scene.envelope_per_pose, poses = per_pose ? scene.envelope.size() / per_pose : 0;
    for (std::size_t k = 0; k < poses; ++k) {
        const EngineScene::PoseIndex& at = scene.envelope_poses[k];
        // The last angle is kept even when the step misses it: with 12 angles, indices 0, 5, 10
        // and 11 are written.
        const bool last_angle = at.angle + 1 == scene.envelope_angles;
        if (at.crank_step % dxf_envelope_crank_step != 0 || (at.angle % dxf_envelope_angle_step != 0 && !last_angle))
            continue;
        for (std::size_t j = 0; j < per_pose; ++j) {
            // The envelope is one flat list in pose order: with 7 pieces a pose, pose 3 starts at
            // index 21.
            const Piece& piece = scene.envelope[k * per_pose + j];
            // Written group by group so that the constant width (group 43) can be given. Group 90
            // announces two vertices, group 70 leaves the line open, and each 10 and 20 pair is
            // one end of the link.
            dw.entity("LWPOLYLINE");
            dw.dxfString(100, "AcDbEntity");
            dw.entityAttributes(on("ENVELOPE"));
            dw.dxfString(100, "AcDbPolyline");
            dw.dxfInt(90, 2);
            dw.dxfInt(70, 0);
            dw.dxfReal(43, l.width);
            dw.dxfReal(10, piece.from.x);
            dw.dxfReal(20, piece.from.y);
            dw.dxfReal(10, piece.to.x);
            dw.dxfReal(20, piece.to.y);
        }
    }
}

}  // namespace

// Claims a scratch file, has dxflib write header, tables, blocks, entities and objects in that
// order, then reads the bytes back. Each failure it tests for throws ReportError, and the scratch
// file is removed on every way out once it exists.
std::string engine_dxf(const EngineScene& scene, LengthUnit unit)
{
    const char* folder = std::getenv("TMPDIR");
    // mkstemp replaces the six X's in place, so the string must be writable and holds the real
    // name afterwards. An unset or empty TMPDIR falls back to /tmp.
    std::string name = std::string(folder && *folder ? folder : "/tmp") + "/zovkcal-dxf-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) throw ReportError("cannot make a scratch file for the DXF in the temporary folder");
    // The descriptor served only to create the file under a unique name; dxflib opens it again by
    // name.
    close(fd);
    // Removes the file when the function is left, by return or by exception. It is declared once
    // mkstemp has succeeded, so there is a file to remove.
    struct Removed {
        std::string path;
        ~Removed() { std::remove(path.c_str()); }
    } removed{name};
    {
        // The inner scope ends the writer's life before the file is read, so nothing is left
        // unwritten in its buffer.
        DL_Dxf dxf;
        std::unique_ptr<DL_WriterA> dw(dxf.out(name.c_str(), DL_Codes::AC1015));
        if (!dw) throw ReportError("cannot write the DXF's scratch file");
        write_head(dxf, *dw, unit);
        dw->sectionEntities();
        write_entities(dxf, *dw, scene);
        dw->sectionEnd();
        dxf.writeObjects(*dw);
        dxf.writeObjectsEnd(*dw);
        dw->dxfEOF();
        dw->close();
    }
    // Binary mode keeps the line endings exactly as dxflib wrote them.
    std::ifstream in(name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves the stream neither good nor at its end, and that is
    // caught here.
    if (!in.good() && !in.eof()) throw ReportError("cannot read the DXF's scratch file back");
    return bytes;
}
