#pragma once

// The fixed design surface of the window; the interface sizes scale it as a whole.
inline constexpr int kDesignWidth = 680;
inline constexpr int kDesignHeight = 500;

struct InterfaceSize
{
    const char* itemText;
    float scale;
};

// The size box's items; item ID = index + 1.
inline constexpr InterfaceSize kInterfaceSizes[] = {
    { "SIZE 50%", 0.5f },
    { "SIZE 75%", 0.75f },
    { "SIZE 100%", 1.0f },
    { "SIZE 125%", 1.25f },
};
