#pragma once
// The shop's home folder as the shell sees it, with a network share mounted inside it.
#include <string>
#include <vector>

#include "platform/shell/Namespace.h"

namespace bench {

// The desktop and documents are Home, the music Home/Music; Share is a share of its own (a
// mount of "//nas/music"), beside the local disk.
inline void UseHomeWithAShare(const std::string& Home, const std::string& Share) {
  shell::NamespaceEnvironment env;
  env.home = env.desktop = env.documents = Home;
  env.music = Home + "/Music";
  env.user = "shop";
  env.mounts = std::vector<shell::MountEntry>{{"/", "ext4", "/dev/sda1", false}, {Share, "cifs", "//nas/music", false}};
  shell::SetNamespaceEnvironment(env);
}

}  // namespace bench
