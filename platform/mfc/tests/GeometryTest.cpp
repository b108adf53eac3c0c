/*
 * Checks the arithmetic of rectangles, points and sizes against independently worked results.
 * Intersection, union, emptiness and hit testing are compared with a slow model that lists the
 * integer points of a rectangle as a set and takes the bounds of such sets. The remaining tests
 * use fixed values worked out by hand, including edges at the limits of int, where results must
 * wrap or stay exact. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>
#include <utility>

#include "platform/mfc/CRect.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Reference: the integer points a rectangle covers under the Win32 rule (right and bottom outside).
Pixels Covered(const RECT& r)
{
    // An empty or inverted rectangle gives an empty set, because a loop whose start is not below
    // its end never runs. (0, 0, 2, 1) gives the points (0, 0) and (1, 0).
    Pixels pixels;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            pixels.insert({x, y});
        }
    }
    return pixels;
}

// Reference bounding rectangle of a point set, (0, 0, 0, 0) when empty.
CRect Bounds(const Pixels& pixels)
{
    if (pixels.empty()) {
        return CRect();
    }
    // Starting from reversed extremes lets the first point replace all four edges. The added 1
    // puts right and bottom just outside the last point, so the single point (3, 4) yields (3, 4,
    // 4, 5).
    CRect r(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const auto& [x, y] : pixels) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
    }
    return r;
}

TEST(CRect, IntersectAndUnionAgreeWithTheCoveredPoints)
{
    // The fixed seed repeats the same rectangles on every run of a build, so the case number in a
    // failure message is enough to find it again.
    std::mt19937 random(4);
    // So narrow a range makes empty, inverted, touching and nested rectangles frequent, and keeps
    // a set to at most 12 * 12 = 144 points.
    std::uniform_int_distribution<int> coordinate(-6, 6);
    for (int i = 0; i < 3000; ++i) {
        const CRect a(coordinate(random), coordinate(random), coordinate(random),
                      coordinate(random));
        const CRect b(coordinate(random), coordinate(random), coordinate(random),
                      coordinate(random));
        const Pixels pa = Covered(a), pb = Covered(b);

        Pixels both;
        for (const auto& p : pa) {
            if (pb.count(p)) {
                both.insert(p);
            }
        }
        // The 99s are a marker: when nothing overlaps, the result must be overwritten with zeros,
        // and a rectangle left as it was would not match Bounds.
        CRect overlap(99, 99, 99, 99);
        EXPECT_EQ(!both.empty(), overlap.IntersectRect(a, b));
        EXPECT_EQ(Bounds(both), overlap) << "case " << i;
        EXPECT_EQ(overlap, a & b);

        Pixels either = pa;
        either.insert(pb.begin(), pb.end());
        CRect joined(99, 99, 99, 99);
        // The union is the bounding rectangle and may cover points of neither operand: (0, 0, 1,
        // 1) and (3, 3, 4, 4) join to (0, 0, 4, 4). An empty operand adds nothing, wherever its
        // edges lie.
        EXPECT_EQ(!either.empty(), joined.UnionRect(a, b));
        EXPECT_EQ(Bounds(either), joined) << "case " << i;
        CRect accumulated(a);
        accumulated |= b;
        EXPECT_EQ(joined, accumulated);

        EXPECT_EQ(pa.empty(), a.IsRectEmpty());
        // The grid reaches from -7 to 7, one step beyond the coordinates in use, so points outside
        // on every side are asked about too.
        for (int y = -7; y <= 7; y += 2) {
            for (int x = -7; x <= 7; x += 3) {
                EXPECT_EQ(pa.count({x, y}) == 1, a.PtInRect(CPoint(x, y)));
            }
        }
    }
    CRect untouched(1, 2, 3, 4);
    // A null source counts as no overlap, and the destination is still cleared.
    EXPECT_FALSE(untouched.IntersectRect(nullptr, CRect(0, 0, 5, 5)));
    EXPECT_TRUE(untouched.IsRectNull());
}

TEST(CRect, EdgesSizesAndCorners)
{
    CRect r(10, 20, 110, 70);
    EXPECT_EQ(100, r.Width());
    EXPECT_EQ(50, r.Height());
    EXPECT_EQ(CSize(100, 50), r.Size());
    EXPECT_EQ(CPoint(10, 20), r.TopLeft());
    EXPECT_EQ(CPoint(110, 70), r.BottomRight());
    EXPECT_EQ(CPoint(60, 45), r.CenterPoint());

    // The corners share the rectangle's storage, as callers converting them in place rely on.
    POINT* corner = &r.TopLeft();
    corner->x = 0;
    r.BottomRight().y = 100;
    EXPECT_EQ(CRect(0, 20, 110, 100), r);

    // Extreme edges: sizes wrap as 32-bit values would, the centre is exact.
    const CRect wide(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(-1, wide.Width());
    // INT_MIN + INT_MAX is -1, and halving that towards zero gives 0.
    EXPECT_EQ(CPoint(0, 0), wide.CenterPoint());
    // The sum of the two x edges is 4294967292, too large for 32 bits, so the halving has to work
    // on a wider value to reach 2147483646.
    EXPECT_EQ(CPoint(INT_MAX - 1, 0), CRect(INT_MAX - 2, 0, INT_MAX, 0).CenterPoint());

    EXPECT_TRUE(CRect().IsRectNull());
    EXPECT_TRUE(CRect().IsRectEmpty());
    // Empty means no width or no height, while null means that all four edges are zero. This one
    // has no width but is not null.
    EXPECT_TRUE(CRect(5, 5, 5, 9).IsRectEmpty());
    EXPECT_FALSE(CRect(5, 5, 5, 9).IsRectNull());
    EXPECT_TRUE(CRect(9, 0, 5, 5).IsRectEmpty()) << "an inverted rectangle is empty";

    CRect inverted(9, 8, 1, 2);
    inverted.NormalizeRect();
    EXPECT_EQ(CRect(1, 2, 9, 8), inverted);

    EXPECT_EQ(CRect(1, 2, 4, 6), CRect(CPoint(1, 2), CSize(3, 4)));
    EXPECT_EQ(CRect(1, 2, 4, 6), CRect(CPoint(1, 2), CPoint(4, 6)));
    const RECT plain{3, 4, 5, 6};
    EXPECT_EQ(CRect(3, 4, 5, 6), CRect(&plain));
    EXPECT_TRUE(CRect(static_cast<LPCRECT>(nullptr)).IsRectNull());
    // The conversion must yield the address of r itself, not of a copy.
    LPCRECT asPointer = r;
    EXPECT_EQ(static_cast<const RECT*>(&r), asPointer);
}

TEST(CRect, MovingGrowingAndShrinking)
{
    struct Case {
        CRect actual;
        CRect expected;
        const char* what;
    };
    // Taking the rectangle by value leaves base unchanged, so the rows of the table do not depend
    // on each other.
    auto apply = [](CRect r, auto change) {
        change(r);
        return r;
    };
    const CRect base(10, 20, 30, 60);
    // Four different amounts reveal mixed-up edges. Inflating base by them gives 10 - 1, 20 - 2,
    // 30 + 3 and 60 + 4, that is (9, 18, 33, 64).
    const RECT amounts{1, 2, 3, 4};
    // Deflating by more than half the width is not clamped: 15 from each side turns left 10 and
    // right 30 into 25 and 15, an inverted rectangle.
    const Case cases[] = {
        {apply(base, [](CRect& r) { r.OffsetRect(5, -5); }), CRect(15, 15, 35, 55), "OffsetRect"},
        {apply(base, [](CRect& r) { r.OffsetRect(CSize(-10, -20)); }), CRect(0, 0, 20, 40),
         "OffsetRect size"},
        {apply(base, [](CRect& r) { r.InflateRect(2, 3); }), CRect(8, 17, 32, 63), "InflateRect"},
        {apply(base, [&](CRect& r) { r.InflateRect(&amounts); }), CRect(9, 18, 33, 64),
         "InflateRect by edges"},
        {apply(base, [](CRect& r) { r.InflateRect(1, 2, 3, 4); }), CRect(9, 18, 33, 64),
         "InflateRect four"},
        {apply(base, [](CRect& r) { r.DeflateRect(2, 3); }), CRect(12, 23, 28, 57), "DeflateRect"},
        {apply(base, [&](CRect& r) { r.DeflateRect(&amounts); }), CRect(11, 22, 27, 56),
         "DeflateRect by edges"},
        {apply(base, [](CRect& r) { r.DeflateRect(15, 0); }), CRect(25, 20, 15, 60),
         "DeflateRect past empty"},
        {apply(base, [](CRect& r) { r.MoveToXY(0, 0); }), CRect(0, 0, 20, 40), "MoveToXY"},
        {apply(base, [](CRect& r) { r.MoveToX(-5); }), CRect(-5, 20, 15, 60), "MoveToX"},
        {apply(base, [](CRect& r) { r.SetRect(1, 2, 3, 4); }), CRect(1, 2, 3, 4), "SetRect"},
        {apply(base, [](CRect& r) { r.SetRectEmpty(); }), CRect(), "SetRectEmpty"},
        {apply(base, [](CRect& r) { r.InflateRect(static_cast<LPCRECT>(nullptr)); }), base,
         "null amounts"},
        {base + CPoint(1, 1), CRect(11, 21, 31, 61), "+ point"},
        {base - CSize(1, 1), CRect(9, 19, 29, 59), "- size"},
        {base + &amounts, CRect(9, 18, 33, 64), "+ edges"},
        {base - &amounts, CRect(11, 22, 27, 56), "- edges"},
        {CPoint(1, 2) + base, CRect(11, 22, 31, 62), "point + rect"},
        {apply(CRect(INT_MAX - 1, 0, INT_MAX, 1), [](CRect& r) { r.OffsetRect(2, 0); }),
         CRect(INT_MIN, 0, INT_MIN + 1, 1), "offset wraps as 32-bit"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.actual) << c.what;
    }
}

TEST(CPointAndCSize, ArithmeticAndPackedForms)
{
    // The point goes from (3, 4) to (4, 5) and then to (2, 3), the value the checks below start
    // from.
    CPoint p(3, 4);
    p += CSize(1, 1);
    p -= CPoint(2, 2);
    EXPECT_EQ(CPoint(2, 3), p);
    EXPECT_EQ(CSize(1, 2), CPoint(5, 7) - CPoint(4, 5));
    EXPECT_EQ(CPoint(-2, -3), -p);
    EXPECT_EQ(CPoint(7, 9), CSize(5, 6) + p);
    p.Offset(CSize(10, 10));
    EXPECT_EQ(CPoint(12, 13), p);
    EXPECT_NE(CPoint(12, 14), p);

    CSize s(3, 4);
    s += CSize(1, 1);
    EXPECT_EQ(CSize(4, 5), s);
    EXPECT_EQ(CSize(-4, -5), -s);
    EXPECT_EQ(CSize(1, 1), s - CSize(3, 4));
    EXPECT_EQ(CSize(INT_MIN, 0), CSize(INT_MIN, 0) - CSize(0, 0));
    // INT_MIN has no positive counterpart in 32 bits, so its negation is INT_MIN again.
    EXPECT_EQ(CSize(INT_MIN, 0), -CSize(INT_MIN, 0)) << "negation wraps";

    // Positions packed in a message parameter: signed 16-bit halves, as left of the window.
    const LPARAM packed = MAKELPARAM(static_cast<WORD>(-5), 300);
    EXPECT_EQ(CPoint(-5, 300), CPoint(packed));
    EXPECT_EQ(CSize(-5, 300), CSize(static_cast<DWORD>(packed)));

    const POINT plain = CPoint(8, 9);
    EXPECT_EQ(8, plain.x);
    EXPECT_EQ(CSize(8, 9), CSize(plain));
    EXPECT_EQ(CPoint(8, 9), CPoint(CSize(8, 9)));
}

} // namespace
