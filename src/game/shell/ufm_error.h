#pragma once
#include <string>

// The dialog shown instead of the game when the graphics device cannot be
// set up: what failed, what to do, and a link to a driver download page.
class Tfm_error {
public:
    static constexpr const char* Caption = "Quorvale";
    static constexpr const char* Heading = "Quorvale Initialization Failed";
    static constexpr const char* Advice =
        "Please make sure you have the latest drivers for your video card installed, and that your graphics "
        "driver supports OpenGL 3.3 or later.";
    static constexpr const char* DownloadAddress = "https://www.khronos.org/opengl/wiki/Getting_Started";

    // Shows the dialog until Ok is pressed or it is closed; Download opens the
    // address and shows it again. Then asks the application to terminate.
    void ShowModal();
    void Button1Click();
    void FormClose();
    void Label3Click();
};
