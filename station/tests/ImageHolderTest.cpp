/*
 * Checks that the image display copies a picture in for showing, drops it for an empty or null
 * image, keeps its selection, and is the class the dialog builder creates.
 */
#include "station/controls/ImageHolder.h"
#include "imaging/Image.h"
#include "station/dialogs/DialogBuilder.h"

#include <gtest/gtest.h>

TEST(ImageHolderTest, ShowsAnImageAndAnEmptyOneOrNoneClears)
{
    CImageHolder holder;
    CImage picture;
    ASSERT_TRUE(picture.Create(4, 2, FALSE, TRUE, 200));
    holder.SetImage(&picture);
    ASSERT_EQ(holder.GetPicture().size(), QSize(4, 2));
    // The last pixel of the 4 x 2 picture; its grey is the fill value given to Create.
    EXPECT_EQ(holder.GetPicture().pixelColor(3, 1), QColor(200, 200, 200));

    CImage empty;
    holder.SetImage(&empty);
    EXPECT_TRUE(holder.GetPicture().isNull());
    holder.SetImage(&picture);
    holder.SetImage(nullptr);
    EXPECT_TRUE(holder.GetPicture().isNull());

    holder.SetSelectionRect(RECT{1, 0, 3, 2});
    EXPECT_EQ(holder.GetSelectionRect().right, 3);
}

TEST(ImageHolderTest, TheBuilderMakesImageDisplaysImageHolders)
{
    DialogBuilder builder;
    // Registered before Build, which creates the controls.
    CImageHolder::SubstituteIn(builder);
    QWidget page;
    const auto controls = builder.Build(*fp::res::FindDialogTemplate(191), &page);
    EXPECT_NE(dynamic_cast<CImageHolder*>(controls.at(1218)), nullptr);
}
