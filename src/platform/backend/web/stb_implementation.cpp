// The code of the stb libraries the engine uses. The desktop build links Debian's libstb, which
// has it compiled; the browser build has no such library and compiles it here.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
