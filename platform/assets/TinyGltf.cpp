// tinygltf's implementation, built here (header-only, so the browser build compiles it too),
// without its image readers: the figures carry colours, no pictures.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>
