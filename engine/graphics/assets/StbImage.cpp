// The one translation unit that holds stb_image's implementation; everything else includes
// the header for its declarations only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
