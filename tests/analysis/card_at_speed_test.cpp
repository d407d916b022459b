// The card at speed: the orifice and one crank step of the flow worked by hand, the card's limit
// at a low speed, the fall of the mean effective pressure with speed at early and late cut-offs,
// and the steam's density against an independent implementation of the same formulation.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "analysis/card_at_speed.h"
#include "analysis/cutoff_solve.h"
#include "analysis/steam_properties.h"
#include "locodata/locodata.h"

namespace {

TEST(CardAtSpeed, TheOrificeWorkedByHand)
{
    // C 0.61, A 1e-3 m^2, 1.2 MPa at 6 kg/m^3, kappa 1.3. To 1.0 MPa: r = 0.833333, r^(2/1.3) =
    // 0.755534, r^(2.3/1.3) = 0.724187, bracket 0.0313471; sqrt(2 x 1.3/0.3 x 1.2e6 x 6 x
    // 0.0313471) = 1393.60, x 0.61e-3 = 0.850099 kg/s. To 0.3 MPa the ratio is held at the
    // critical 0.545728: 1.092176 kg/s, as to any lower pressure.
    EXPECT_NEAR(orifice_flow(0.61, 1e-3, 1.2e6, 6.0, 1.0e6, 1.3), 0.8500986142454358, 1e-12);
    EXPECT_NEAR(orifice_flow(0.61, 1e-3, 1.2e6, 6.0, 0.3e6, 1.3), 1.0921761905790643, 1e-12);
    EXPECT_DOUBLE_EQ(orifice_flow(0.61, 1e-3, 1.2e6, 6.0, 0.1e6, 1.3),
                     orifice_flow(0.61, 1e-3, 1.2e6, 6.0, 0.3e6, 1.3));
    EXPECT_EQ(orifice_flow(0.61, 1e-3, 1.0e6, 6.0, 1.2e6, 1.3), 0);
}

TEST(CardAtSpeed, OneCrankStepOfTheFlowWorkedByHand)
{
    // An end of 0.01 m^3 holding 0.02 kg (2 kg/m^3: 0.4 MPa on pv constant from the chest's 1.2 MPa
    // at 6 kg/m^3), the steam port open 1e-3 m^2 for 1 ms. The chest feeds it choked (0.4 / 1.2 is
    // below 0.5457, and stays so): 1.0921762 kg/s, 0.0010921762 kg in the step; 0.0210921762 kg in
    // 0.01 m^3 is 2.10921762 kg/m^3, 1.2e6 x 2.10921762 / 6 = 421843.52 Pa.
    FlowSides sides;
    sides.chest_pressure = 1.2e6, sides.chest_density = 6.0;
    sides.exhaust_pressure = 0.1e6, sides.exhaust_density = 0.5;
    sides.exponent = 1, sides.kappa = 1.3, sides.discharge = 0.61;
    const EndStep step = flow_step(sides, 0.02, 0.01, 1e-3, 0, 1e-3);
    EXPECT_NEAR(step.admitted, 0.0010921761905790643, 1e-15);
    EXPECT_NEAR(step.mass, 0.0210921761905790643, 1e-15);
    EXPECT_NEAR(step.pressure, 1.2e6 * 2.10921761905790643 / 6, 1e-6);

    // Open to exhaust only, with both shut, and above the chest with the steam port open: the
    // step's end satisfies the mass balance at its own pressure, and the pressure stays between
    // the chest's and the exhaust's.
    const EndStep shut = flow_step(sides, 0.02, 0.02, 0, 0, 1e-3);
    EXPECT_DOUBLE_EQ(shut.pressure, 0.2e6);
    for (const auto& [steam_area, exhaust_area, mass] : {std::tuple{0.0, 1e-3, 0.05}, std::tuple{1e-3, 0.0, 0.07}}) {
        const EndStep s = flow_step(sides, mass, 0.01, steam_area, exhaust_area, 1e-3);
        const double in = steam_area > 0 ? -orifice_flow(0.61, steam_area, s.pressure, s.mass / 0.01, 1.2e6, 1.3)
                                         : -orifice_flow(0.61, exhaust_area, s.pressure, s.mass / 0.01, 0.1e6, 1.3);
        EXPECT_NEAR(s.mass, mass + 1e-3 * in, 1e-12);
        EXPECT_NEAR(s.pressure, 1.2e6 * s.mass / 0.01 / 6, 1e-3);
    }
}

struct Notches {
    Design design{default_design()};
    SteamConditions steam{11.5, 174.7, 17.7, 0.08};
    SpeedConditions speed;
    Notches()
    {
        speed.metres_per_unit = 0.0254;
        speed.pascals_per_unit = 6894.757293168;
        speed.port_length = 10;
    }
    // The card at rpm of the forward notch of `cutoff` per cent, and that notch's ideal card.
    std::pair<CardAtSpeed, IndicatorRow> at(double cutoff, double rpm)
    {
        const IndicatorNotch notch =
            indicator_at_cutoffs(design, {cutoff}, {Gear::forward}, steam, std::nullopt, 0).at(0);
        speed.rpm = rpm;
        std::string note;
        const auto card =
            card_at_speed(design, analyse_slide_angle(design, notch.row->slide_angle), steam, speed, 0, 2, note);
        EXPECT_TRUE(card) << note;
        return {*card, *notch.row};
    }
};

TEST(CardAtSpeed, AtALowSpeedItIsTheIdealCard)
{
    // At 75 per cent the port opens wide and soon: at 0.05 rpm every end fills and empties as the
    // ideal card has it. (At an early cut-off the valve opens to steam well before the dead centre,
    // which the ideal card leaves out, so there the card stays below it at any speed.)
    Notches n;
    const auto [card, row] = n.at(75, 0.05);
    EXPECT_NEAR(card.mean_mep, *row.mean_mep, 5e-3 * *row.mean_mep);
    EXPECT_NEAR(card.front.mep, row.front.diagram->mep, 5e-3 * *row.mean_mep);
    EXPECT_NEAR(card.back.mep, row.back.diagram->mep, 5e-3 * *row.mean_mep);
    // The pressures round the turn follow the card's own curves at mid-admission and mid-exhaust.
    EXPECT_NEAR(card.pressures.front[30 * card.pressures.per_degree], 174.7, 0.05);
    EXPECT_NEAR(card.pressures.back[90 * card.pressures.per_degree], 17.7, 0.05);
    // The work is the mean effective pressure over the swept volume, the power that of 2 cylinders.
    const double swept = 3.141592653589793 * 11.5 * 11.5 / 4 * 16;
    EXPECT_NEAR(card.front.work, card.front.mep * swept, 1e-9 * card.front.work);
    EXPECT_NEAR(card.power, 2 * 2 * card.mean_mep * 6894.757293168 * swept * std::pow(0.0254, 3) * 0.05 / 60,
                1e-9 * card.power);
}

TEST(CardAtSpeed, TheMeanEffectivePressureFallsWithSpeedFasterAtEarlyCutoffs)
{
    Notches n;
    double previous[2] = {0, 0}, first[2] = {0, 0}, last[2] = {0, 0};
    const double cutoffs[2] = {15, 75};
    for (double rpm : {100, 200, 300, 400}) {
        for (int i = 0; i < 2; ++i) {
            const double mep = n.at(cutoffs[i], rpm).first.mean_mep;
            if (rpm > 100) {
                EXPECT_LT(mep, previous[i]) << cutoffs[i] << " at " << rpm;
            }
            if (rpm == 100) first[i] = mep;
            previous[i] = last[i] = mep;
        }
    }
    // The share lost from 100 to 400 rpm: the early cut-off loses more of its card.
    EXPECT_GT(1 - last[0] / first[0], 1 - last[1] / first[1] + 0.1);
}

TEST(CardAtSpeed, TheTorqueRoundTheTurnAtSpeedIsTheCardsWork)
{
    // The same sums as the ideal card's torque, on the pressures of every step: the mean over the
    // turn times the turn is the work of both ends of both cylinders.
    Notches n;
    for (double cutoff : {15, 75}) {
        const auto [card, row] = n.at(cutoff, 250);
        IndicatorNotch notch;
        notch.row = row;
        NotchAtSpeeds at;
        at.cards.push_back(card);
        const TorqueNotch t = torque_at_speed({notch}, {at}, 11.5, 8, 43, {2, 90}, 33.5).at(0);
        ASSERT_TRUE(t.turn);
        const double work = 2 * (card.front.work + card.back.work);
        EXPECT_NEAR(t.turn->mean * 2 * 3.141592653589793, work, 1e-3 * work) << cutoff;
        EXPECT_EQ(t.rpm, 250);
        EXPECT_EQ(t.mean_mep, card.mean_mep);
    }
}

// Runs Debian's python3-iapws on the pressures (MPa) and temperatures (K) of the cases and gives the
// densities it finds.
std::vector<double> independent_densities(const std::vector<std::pair<double, double>>& cases)
{
    std::ostringstream script;
    script << "from iapws import IAPWS97\n";
    for (const auto& [p, superheat] : cases) {
        script << "s = IAPWS97(P=" << p << ", x=1)\n";
        script << "print(repr(IAPWS97(P=" << p << ", T=s.T + " << superheat << ").rho if " << superheat
               << " > 0 else s.rho), repr(s.T))\n";
    }
    const std::string path = testing::TempDir() + "steam_densities.py";
    FILE* file = std::fopen(path.c_str(), "w");
    EXPECT_TRUE(file);
    if (!file) return {};
    std::fputs(script.str().c_str(), file);
    std::fclose(file);
    // Debian's own interpreter, where the package installs its module.
    FILE* pipe = popen(("/usr/bin/python3 " + path).c_str(), "r");
    EXPECT_TRUE(pipe);
    std::vector<double> out;
    if (!pipe) return out;
    double rho = 0, t = 0;
    while (std::fscanf(pipe, "%lf %lf", &rho, &t) == 2)
        out.push_back(rho), out.push_back(t);
    EXPECT_EQ(pclose(pipe), 0) << "python3-iapws is needed: scripts/setup.sh test installs it";
    return out;
}

TEST(SteamProperties, TheDensityIsTheIndependentImplementations)
{
    // The chest pressures of a locomotive or a model (1 to 25 bar absolute), saturated and up to
    // 300 K of superheat.
    std::vector<std::pair<double, double>> cases;
    for (double p : {0.1, 0.3, 0.7, 1.0, 1.5, 2.0, 2.5})
        for (double superheat : {0.0, 30.0, 100.0, 300.0})
            cases.push_back({p, superheat});
    const std::vector<double> expected = independent_densities(cases);
    ASSERT_EQ(expected.size(), 2 * cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto [p, superheat] = cases[i];
        EXPECT_NEAR(saturation_temperature(p * 1e6), expected[2 * i + 1], 1e-6) << p;
        EXPECT_NEAR(steam_density(p * 1e6, superheat), expected[2 * i], 1e-7 * expected[2 * i])
            << p << " " << superheat;
    }
}

}  // namespace
