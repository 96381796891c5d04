// A graphic drawn as textured triangles (skeletal characters, effects). The renderer asks for
// the mesh each time it draws; vertices are in design space.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Components.h"

namespace plat::ui {

struct MeshVertex {
  float x, y;  // design space
  float u, v;  // 0..1 in the texture
  Color color;
};

struct MeshBatch {
  std::string image;                  // resource path of the texture
  std::shared_ptr<ImageData> pixels;  // or pixels made at run time
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;  // triangles
};

class MeshGraphic : public Graphic {
 public:
  MeshGraphic() { raycast_target = false; }
  // Appends this frame's triangles, already multiplied by `alpha`.
  virtual void BuildMesh(std::vector<MeshBatch>& out, float alpha) = 0;
};

}  // namespace plat::ui
