#pragma once
// Short demonstrations of the libraries built so far, each printing what it did.

void demoSceneDatabase();
void demoCpuAlgorithms();
void demoImageData();
void demoMeshExtraction();
