#pragma once

namespace fh::shell::gtk {

// Without a GPU, Mesa's software rasterizer spreads every frame of the page's animations over
// all cores: an idle Home kept four to six of them busy and slowed the bridge with them. One
// thread draws this page well enough and leaves the machine to the player. Sets
// LP_NUM_THREADS=1 for this process and its web processes unless the user has set it; call
// before GTK starts.
void draw_on_one_thread();

}  // namespace fh::shell::gtk
