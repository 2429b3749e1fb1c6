// The banner across the top of the canvas that says progress cannot be saved. It draws
// over every other screen and takes no pointer input, so play goes on under it.
#include "scenes/Screen.h"
#include "screens/SaveNoticeControl.h"

using namespace scene_ui;

void BuildSaveNotice(const Screen& s) {
    GameObject& holder = s.ui.Rect(&s.canvas, "SaveNotice", Vec2{0.0f}, Vec2{0.0f});
    auto& notice = holder.AddComponent<SaveNoticeControl>();
    GameObject& banner = s.ui.Panel(holder, "SaveNoticeBanner", Vec2{0.0f, 300.0f}, Vec2{520.0f, 44.0f},
                                    Vec4{0.75f, 0.1f, 0.1f, 0.95f}, /*raycast=*/false);
    notice.Banner = banner.ref();
    notice.SaveNotice_Txt =
        s.ui.Text(banner, "SaveNotice_Txt", Vec2{0.0f}, Vec2{500.0f, 40.0f}, "", 20.0f, kWhite, true)
            .refAs<vt::Label>();
    banner.SetActive(false);
}
