#pragma once
// The axes in which each node's six degrees of freedom are expressed, and the
// transformation that carries an element matrix into them.
#include "physics/fem/element_frames.hpp"
#include "physics/fem/element_matrices.hpp"

#include <Eigen/Core>

#include <vector>

namespace vibrel {

// One rotation per node (rows: the node's axes in global components). Inner
// nodes and every node of a ring use the global axes. The two end nodes of an
// open wire use the axes of their end element turned so that the first axis
// lies along the centre line's tangent at that end, where the end conditions
// act: rx there is the twist about the wire. The tangent comes from the circle
// through the end node and its two neighbours, exact for arcs and lines; the
// chord of the end element, which is turned from it by half an element, would
// make a pinned curved wire hold the wrong twist.
std::vector<Eigen::Matrix3d> node_frames(const FeModel& model, const ElementFrames& frames);

// T = diag(R·N_iᵀ, R·N_iᵀ, R·N_kᵀ, R·N_kᵀ) for the element rotation R and the
// frames of its two nodes: element components = T · node components.
Matrix12 element_transformation(const Eigen::Matrix3d& rotation, const Eigen::Matrix3d& frame_i,
                                const Eigen::Matrix3d& frame_k);

}  // namespace vibrel
