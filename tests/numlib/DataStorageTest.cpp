// The data matrix and dependent vector of TRegComp: the size the windows know, growth past
// it instead of writing outside the storage, checked reads, and the two settings.
#include <gtest/gtest.h>

#include <stdexcept>

#include "services/numlib/RegComp.h"

namespace kestrin {
namespace {

TEST(RegCompStorage, PrepareGivesTwentyRowsOfThousandZerosAndClearsEarlierData) {
  TRegComp comp;
  // These writes, some past the standard 20 x 1000 storage, must all be cleared by MVPrepare,
  // which also shrinks the sizes back to exactly 20 rows, 1000 positions and 1000 dependent
  // values.
  comp.SetData(3, 7, 1.5);
  comp.SetData(25, 1200, 2.5);  // grown past the standard size
  comp.SetDependent(1500, 3.5);
  comp.MVPrepare();
  EXPECT_EQ(comp.Matrix().Rows(), 20);
  EXPECT_EQ(comp.Matrix().Positions(), 1000);
  EXPECT_EQ(comp.Dependent().size(), 1000u);
  for (int r = 0; r < 20; ++r)
    for (double v : comp.DataRow(r)) ASSERT_EQ(v, 0.0);
  for (double v : comp.Dependent()) ASSERT_EQ(v, 0.0);
}

TEST(RegCompStorage, WritesPastTwentyRowsOrThousandPositionsGrowAndKeepEarlierValues) {
  TRegComp comp;
  comp.MVPrepare();
  comp.SetData(1, 0, 11);
  // Row 19, position 999 is the last cell of the standard storage, so it is written without
  // growth.
  comp.SetData(19, 999, 12);
  comp.SetData(30, 5, 13);    // a 30th variable
  comp.SetData(2, 4321, 14);  // a variable with 4322 values
  // The dependent vector grows too, far enough to hold index 2000.
  comp.SetDependent(2000, 15);

  const TDataMatrix& m = comp.Matrix();
  // Growth may allocate more than asked for, so only lower bounds are checked.
  EXPECT_GE(m.Rows(), 31);
  EXPECT_GE(m.Positions(), 4322);
  EXPECT_EQ(m.At(1, 0), 11);
  EXPECT_EQ(m.At(19, 999), 12);
  EXPECT_EQ(m.At(30, 5), 13);
  EXPECT_EQ(m.At(2, 4321), 14);
  EXPECT_EQ(m.At(30, 4321), 0);  // new cells are zero
  // DataRow returns a row as long as the current Positions, grown part included.
  EXPECT_EQ(comp.DataRow(2).size(), static_cast<size_t>(m.Positions()));
  EXPECT_EQ(comp.DataRow(2)[4321], 14);
  ASSERT_GE(comp.Dependent().size(), 2001u);
  EXPECT_EQ(comp.Dependent()[2000], 15);
}

TEST(RegCompStorage, ResizeKeepsValuesInsideBothSizes) {
  TDataMatrix m(3, 4);
  m.Set(1, 2, 5);
  m.Set(2, 3, 6);
  // Shrinking to 3 positions drops position 3, so (2, 3) is no longer readable; growing back to 10
  // gives a zero there, not the dropped 6.
  m.Resize(5, 3);
  EXPECT_EQ(m.At(1, 2), 5);
  EXPECT_THROW(m.At(2, 3), std::out_of_range);
  m.Resize(5, 10);
  EXPECT_EQ(m.At(1, 2), 5);
  EXPECT_EQ(m.At(2, 3), 0);
}

TEST(RegCompStorage, AccessOutsideTheStorageThrowsInsteadOfTouchingMemory) {
  TRegComp comp;
  comp.MVPrepare();
  const TDataMatrix& m = comp.Matrix();
  EXPECT_THROW(comp.SetData(-1, 0, 1), std::out_of_range);
  EXPECT_THROW(comp.SetData(0, -1, 1), std::out_of_range);
  EXPECT_THROW(comp.SetDependent(-1, 1), std::out_of_range);
  // At only reads, so indices past the storage throw instead of growing it; only SetData and
  // SetDependent grow, and only for non-negative indices.
  EXPECT_THROW(m.At(20, 0), std::out_of_range);
  EXPECT_THROW(m.At(0, 1000), std::out_of_range);
  EXPECT_THROW(m.At(-1, 0), std::out_of_range);
  EXPECT_THROW(comp.DataRow(20), std::out_of_range);
  EXPECT_THROW(comp.Resize(-1, 5), std::out_of_range);
}

TEST(RegCompSettings, AlphaLevelIsAPercentageAndScanDataDefaultsOn) {
  TRegComp comp;
  EXPECT_EQ(comp.AlphaLevel(), 95);
  EXPECT_TRUE(comp.ScanData());
  comp.SetAlphaLevel(99);
  EXPECT_EQ(comp.AlphaLevel(), 99);
  // The level must lie strictly between 0 and 100; a rejected value leaves the earlier 99 in
  // place.
  EXPECT_THROW(comp.SetAlphaLevel(0), std::invalid_argument);
  EXPECT_THROW(comp.SetAlphaLevel(100), std::invalid_argument);
  EXPECT_EQ(comp.AlphaLevel(), 99);
}

}  // namespace
}  // namespace kestrin
